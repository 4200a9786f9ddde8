#include "sysutil/failure_boundary.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace tandu {
namespace {

[[noreturn]] void Fail() { throw std::runtime_error("failed"); }

// Each boundary turns an exception into the answer its kind promises, and passes a normal answer on.
TEST(FailureBoundary, EachKindAnswersAsItsRuleSays) {
  EXPECT_EQ(AtLibraryCallback([]() -> HRESULT { Fail(); }), E_ABORT);
  EXPECT_EQ(AtLibraryCallback([] { return S_FALSE; }), S_FALSE);
  EXPECT_FALSE(AtActionExecute([]() -> bool { Fail(); }));
  EXPECT_TRUE(AtActionExecute([] { return true; }));
  EXPECT_EQ(AtGuardedStep(8, []() -> int { Fail(); }), 8);
  EXPECT_EQ(AtGuardedStep(std::wstring(L"none"), [] { return std::wstring(L"answer"); }), L"answer");
  EXPECT_EQ(AtWindowProc([] { return LRESULT{7}; }, []() -> LRESULT { Fail(); }), 7);

  int done = 0;
  AtGuardedStep([&] {
    ++done;
    Fail();
  });
  AtThreadEntry([&] {
    ++done;
    Fail();
  });
  EXPECT_EQ(done, 2);  // what ran before the exception stays done
}

// The trace names the boundary and the exception's text, cut to the room it has.
TEST(FailureBoundary, TheTraceNamesTheBoundaryAndTheException) {
  struct Case {
    std::function<void()> raise;
    size_t size;
    const wchar_t* text;
  };
  const Case cases[] = {
      {[] { Fail(); }, 64, L"AtWindowProc: failed"},
      {[] { throw std::runtime_error("caf\xC3\xA9"); }, 64, L"AtWindowProc: caf\u00E9"},  // UTF-8 text
      {[] { throw 5; }, 64, L"AtWindowProc: unknown exception"},
      {[] { Fail(); }, 21, L"AtWindowProc: failed"},  // the last size that holds it whole
      {[] { Fail(); }, 20, L"AtWindowProc: faile"},
      {[] { Fail(); }, 5, L"AtWi"},
  };
  for (const Case& c : cases) {
    wchar_t text[64];
    try {
      c.raise();
    } catch (...) {
      StoppedExceptionText(L"AtWindowProc", text, c.size);
    }
    EXPECT_STREQ(text, c.text) << c.size;
  }
}

TEST(FailureBoundary, ACarriedExceptionIsRaisedAgainByTheCaller) {
  EXPECT_EQ(CarriedToCaller([] {}), nullptr);
  const std::exception_ptr carried = CarriedToCaller([] { Fail(); });
  ASSERT_NE(carried, nullptr);
  EXPECT_THROW(std::rethrow_exception(carried), std::runtime_error);
}

}  // namespace
}  // namespace tandu
