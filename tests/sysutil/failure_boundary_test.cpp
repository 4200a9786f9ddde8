#include "sysutil/failure_boundary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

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

// The debug output the process sends, as a debugger would see it: OutputDebugString raises an
// exception that carries the text, which a vectored handler sees first.
std::vector<std::wstring>* g_traces = nullptr;
LONG CALLBACK RecordTrace(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* record = info->ExceptionRecord;
  if (g_traces && record->NumberParameters >= 2) {
    if (record->ExceptionCode == 0x4001000AL) {  // DBG_PRINTEXCEPTION_WIDE_C
      g_traces->emplace_back(reinterpret_cast<const wchar_t*>(record->ExceptionInformation[1]));
    } else if (record->ExceptionCode == 0x40010006L) {  // DBG_PRINTEXCEPTION_C
      const char* text = reinterpret_cast<const char*>(record->ExceptionInformation[1]);
      g_traces->emplace_back(text, text + std::strlen(text));
    }
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

// Every boundary that stops an exception leaves its trace, once, naming itself.
TEST(FailureBoundary, EachStoppedExceptionLeavesItsTrace) {
  const struct {
    const wchar_t* trace;
    std::function<void()> stop;
  } cases[] = {
      {L"AtThreadEntry: failed\n", [] { AtThreadEntry([] { Fail(); }); }},
      {L"AtWindowProc: failed\n", [] { AtWindowProc([] { return LRESULT{0}; }, []() -> LRESULT { Fail(); }); }},
      {L"AtLibraryCallback: failed\n", [] { AtLibraryCallback([]() -> HRESULT { Fail(); }); }},
      {L"AtActionExecute: failed\n", [] { AtActionExecute([]() -> bool { Fail(); }); }},
      {L"AtGuardedStep: failed\n", [] { AtGuardedStep(0, []() -> int { Fail(); }); }},
      {L"AtGuardedStep: failed\n", [] { AtGuardedStep([] { Fail(); }); }},
  };
  std::vector<std::wstring> traces;
  g_traces = &traces;
  PVOID handler = AddVectoredExceptionHandler(1, RecordTrace);
  for (const auto& c : cases) {
    traces.clear();
    c.stop();
    std::vector<std::wstring> ours;
    for (const auto& t : traces) {
      if (t.find(L": failed") != std::wstring::npos) ours.push_back(t);
    }
    ASSERT_EQ(ours.size(), 1u) << std::string(c.trace, c.trace + wcslen(c.trace));
    EXPECT_EQ(ours[0], c.trace);
  }
  RemoveVectoredExceptionHandler(handler);
  g_traces = nullptr;
}

TEST(FailureBoundary, ACarriedExceptionIsRaisedAgainByTheCaller) {
  EXPECT_EQ(CarriedToCaller([] {}), nullptr);
  const std::exception_ptr carried = CarriedToCaller([] { Fail(); });
  ASSERT_NE(carried, nullptr);
  EXPECT_THROW(std::rethrow_exception(carried), std::runtime_error);
}

}  // namespace
}  // namespace tandu
