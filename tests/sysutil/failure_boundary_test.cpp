#include "sysutil/failure_boundary.h"

#include "debug_output.h"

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

// The trace names the place, the boundary, the system's code and the exception's text; the text
// is what is cut to the room left.
TEST(FailureBoundary, TheTraceNamesThePlaceTheBoundaryAndTheException) {
  struct Case {
    std::function<void()> raise;
    StopPlace place;
    size_t size;
    const wchar_t* text;
  };
  const StopPlace here{"src/ui/panel.cpp", 88, ERROR_ACCESS_DENIED};
  const Case cases[] = {
      {[] { Fail(); }, here, 64, L"src/ui/panel.cpp(88): AtWindowProc (error 5): failed"},
      {[] { throw std::runtime_error("caf\xC3\xA9"); }, here, 64,
       L"src/ui/panel.cpp(88): AtWindowProc (error 5): caf\u00E9"},  // UTF-8 text
      {[] { throw 5; }, here, 64, L"src/ui/panel.cpp(88): AtWindowProc (error 5): unknown exception"},
      {[] { Fail(); }, {"a.cpp", 0, 0}, 64, L"a.cpp(0): AtWindowProc (error 0): failed"},
      {[] { Fail(); },
       {"a.cpp", 2147483647, 4294967295u},
       64,
       L"a.cpp(2147483647): AtWindowProc (error 4294967295): failed"},
      {[] { Fail(); }, {nullptr, 1, 2}, 64, L"?(1): AtWindowProc (error 2): failed"},
      {[] { Fail(); },
       {"../../../src/a.cpp", 3, 0},
       64,
       L"src/a.cpp(3): AtWindowProc (error 0): failed"},  // build folder
      {[] { Fail(); }, here, 53,
       L"src/ui/panel.cpp(88): AtWindowProc (error 5): failed"},  // the last size that holds it whole
      {[] { Fail(); }, here, 52, L"src/ui/panel.cpp(88): AtWindowProc (error 5): faile"},
      {[] { Fail(); }, here, 5, L"src/"},
  };
  for (const Case& c : cases) {
    wchar_t text[64];
    try {
      c.raise();
    } catch (...) {
      StoppedExceptionText(L"AtWindowProc", c.place, text, c.size);
    }
    EXPECT_STREQ(text, c.text) << c.size;
  }
}

[[noreturn]] void FailDenied() {
  SetLastError(ERROR_ACCESS_DENIED);
  Fail();
}

// Every boundary that stops an exception leaves its trace, once, naming its call's place, itself
// and the last error as the exception was caught.
TEST(FailureBoundary, EachStoppedExceptionLeavesItsTrace) {
  const struct {
    const wchar_t* boundary;
    int line;
    std::function<void()> stop;
  } cases[] = {
      {L"AtThreadEntry", __LINE__, [] { AtThreadEntry([] { FailDenied(); }); }},
      {L"AtWindowProc", __LINE__, [] { AtWindowProc([] { return LRESULT{0}; }, []() -> LRESULT { FailDenied(); }); }},
      {L"AtLibraryCallback", __LINE__, [] { AtLibraryCallback([]() -> HRESULT { FailDenied(); }); }},
      {L"AtActionExecute", __LINE__, [] { AtActionExecute([]() -> bool { FailDenied(); }); }},
      {L"AtGuardedStep", __LINE__, [] { AtGuardedStep(0, []() -> int { FailDenied(); }); }},
      {L"AtGuardedStep", __LINE__, [] { AtGuardedStep([] { FailDenied(); }); }},
  };
  test::DebugOutputLog log;
  for (const auto& c : cases) {
    log.Take();
    SetLastError(0);
    c.stop();
    const std::vector<std::wstring> traces = log.Take();
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));  // the trace left it as it was
    std::vector<std::wstring> ours;
    for (const auto& t : traces) {
      if (t.find(L": failed") != std::wstring::npos) ours.push_back(t);
    }
    const std::wstring expected = L"tests/sysutil/failure_boundary_test.cpp(" + std::to_wstring(c.line) + L"): " +
                                  c.boundary + L" (error 5): failed\n";
    ASSERT_EQ(ours.size(), 1u) << std::string(expected.begin(), expected.end());
    EXPECT_EQ(ours[0], expected);
  }
}

// Ends a debug-output exception this test raises itself, as a debugger would (last in line, after
// the logs' handler).
LONG CALLBACK ConsumeDebugOutput(EXCEPTION_POINTERS* info) {
  const DWORD code = info->ExceptionRecord->ExceptionCode;
  return code == 0x4001000AL || code == 0x40010006L ? EXCEPTION_CONTINUE_EXECUTION : EXCEPTION_CONTINUE_SEARCH;
}
void RaiseDebugOutput(DWORD code, const void* text, size_t length) {
  const ULONG_PTR args[2] = {length + 1, reinterpret_cast<ULONG_PTR>(text)};
  RaiseException(code, 0, 2, args);
}

// What a failed test shows: each line once though Windows sends a wide text again as ANSI, every
// log that lives gets it, and a log keeps the last lines only.
TEST(FailureBoundary, TheDebugOutputLogKeepsEachLineOnceAndTheLastOnes) {
  PVOID consume = AddVectoredExceptionHandler(0, ConsumeDebugOutput);
  test::DebugOutputLog log;
  {
    test::DebugOutputLog other;
    RaiseDebugOutput(0x4001000AL, L"trace", 5);  // DBG_PRINTEXCEPTION_WIDE_C
    RaiseDebugOutput(0x40010006L, "trace", 5);   // DBG_PRINTEXCEPTION_C: the same text again
    RaiseDebugOutput(0x40010006L, "trace", 5);   // sent on its own
    OutputDebugStringA("ansi");
    const std::vector<std::wstring> expected = {L"trace", L"trace", L"ansi"};
    EXPECT_EQ(other.Take(), expected);
    EXPECT_TRUE(other.Take().empty());
    EXPECT_EQ(log.Take(), expected);
  }
  for (size_t i = 0; i <= test::DebugOutputLog::kKeptLines; ++i) OutputDebugStringA(std::to_string(i).c_str());
  const std::vector<std::wstring> kept = log.Take();
  ASSERT_EQ(kept.size(), test::DebugOutputLog::kKeptLines);
  EXPECT_EQ(kept.front(), L"1");
  EXPECT_EQ(kept.back(), std::to_wstring(test::DebugOutputLog::kKeptLines));
  RemoveVectoredExceptionHandler(consume);
}

TEST(FailureBoundary, ACarriedExceptionIsRaisedAgainByTheCaller) {
  EXPECT_EQ(CarriedToCaller([] {}), nullptr);
  const std::exception_ptr carried = CarriedToCaller([] { Fail(); });
  ASSERT_NE(carried, nullptr);
  EXPECT_THROW(std::rethrow_exception(carried), std::runtime_error);
}

}  // namespace
}  // namespace tandu
