#include "sysutil/failure_boundary.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(AtWindowProc([]() -> LRESULT { Fail(); }, [] { return LRESULT{7}; }), 7);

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

TEST(FailureBoundary, ACarriedExceptionIsRaisedAgainByTheCaller) {
  EXPECT_EQ(CarriedToCaller([] {}), nullptr);
  const std::exception_ptr carried = CarriedToCaller([] { Fail(); });
  ASSERT_NE(carried, nullptr);
  EXPECT_THROW(std::rethrow_exception(carried), std::runtime_error);
}

}  // namespace
}  // namespace tandu
