// The main of every test executable: GoogleTest's, with a watchdog that ends the executable when
// one test runs longer than its limit (TANDU_TEST_TIME_LIMIT, 240 s) or the executable comes
// within 15 s of the time ctest gives it (TANDU_TEST_TIMEOUT, the test's TIMEOUT). It prints the
// test and what it waits for first: what would be ctest's silent kill becomes a failure that says
// where the time went. A test that fails prints the debug output (the failure boundaries' traces)
// the process sent while it ran.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>
#include <thread>

#include "debug_output.h"
#include "wait.h"

namespace {

DWORD EnvSeconds(const wchar_t* name, DWORD fallback) {
  wchar_t text[16] = L"";
  if (!GetEnvironmentVariableW(name, text, 16)) return fallback;
  const DWORD value = static_cast<DWORD>(wcstoul(text, nullptr, 10));
  return value ? value : fallback;
}

class Watchdog : public ::testing::EmptyTestEventListener {
 public:
  Watchdog() {
    const DWORD total = EnvSeconds(L"TANDU_TEST_TIMEOUT", 300);
    const ULONGLONG end = GetTickCount64() + (total > 30 ? total - 15 : total) * 1000ull;
    const ULONGLONG perTestMs = EnvSeconds(L"TANDU_TEST_TIME_LIMIT", 240) * 1000ull;
    std::thread([this, end, perTestMs] { Watch(end, perTestMs); }).detach();
  }
  void OnTestStart(const ::testing::TestInfo& info) override {
    std::lock_guard<std::mutex> hold(lock_);
    test_ = std::string(info.test_suite_name()) + "." + info.name();
    start_ = GetTickCount64();
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    std::lock_guard<std::mutex> hold(lock_);
    test_.clear();
  }

 private:
  // Runs for the life of the process (the listener is never deleted before the process ends).
  void Watch(ULONGLONG end, ULONGLONG perTestMs) {
    for (;;) {
      Sleep(500);
      std::string test;
      ULONGLONG start = 0;
      {
        std::lock_guard<std::mutex> hold(lock_);
        test = test_;
        start = start_;
      }
      const ULONGLONG now = GetTickCount64();
      // The executable's own deadline holds before the first test and after the last too.
      if (now < end && (test.empty() || now - start < perTestMs)) continue;
      const std::string waiting = tandu::test::WhatTheTestWaitsFor();
      if (test.empty()) {
        printf(
            "\n[ WATCHDOG ] the executable is still running with no test running (start-up or exit)%s%s: it "
            "ends here\n",
            waiting.empty() ? "" : ", waiting for ", waiting.c_str());
      } else {
        printf("\n[ WATCHDOG ] %s still running after %.1f s%s%s: the executable ends here\n", test.c_str(),
               (now - start) / 1000.0, waiting.empty() ? "" : ", waiting for ", waiting.c_str());
      }
      fflush(stdout);
      TerminateProcess(GetCurrentProcess(), 3);
    }
  }
  std::mutex lock_;
  std::string test_;  // the running test, "" between tests; guarded by lock_
  ULONGLONG start_ = 0;
};

std::wstring Widen(const std::string& text) {
  std::wstring wide(text.size(), L'\0');
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                       static_cast<int>(wide.size()));
  wide.resize(size > 0 ? static_cast<size_t>(size) : 0);
  return wide;
}

// Prints, after a failed test, what the process sent to the debugger while the test ran, but for
// GoogleTest's own copies of the failures (sent for a debugger's output window).
class DebugOutputOfFailedTests : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    log_.Take();
    lines_.clear();
  }
  // Called after the default printer's, which sends the failure and then "\n".
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    std::vector<std::wstring> lines = log_.Take();
    const std::wstring message = Widen(result.message());
    for (size_t i = lines.size(); i-- > 0;) {
      if (lines[i] != L"\n") continue;
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
      if (i > 0 && lines[i - 1].find(message) != std::wstring::npos)
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i - 1));
      break;
    }
    lines_.insert(lines_.end(), lines.begin(), lines.end());
  }
  void OnTestEnd(const ::testing::TestInfo& info) override {
    const std::vector<std::wstring> last = log_.Take();
    lines_.insert(lines_.end(), last.begin(), last.end());
    if (!info.result()->Failed() || lines_.empty()) return;
    printf("[ TRACES   ] the debug output of %s.%s:\n", info.test_suite_name(), info.name());
    for (const std::wstring& line : lines_) {
      std::string text(line.size() * 3 + 1, '\0');
      const int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), text.data(),
                                           static_cast<int>(text.size()), nullptr, nullptr);
      text.resize(size > 0 ? static_cast<size_t>(size) : 0);
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      printf("[ TRACES   ]   %s\n", text.c_str());
    }
    fflush(stdout);
  }

 private:
  tandu::test::DebugOutputLog log_;
  std::vector<std::wstring> lines_;  // what the running test sent so far, in order
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new Watchdog);
  ::testing::UnitTest::GetInstance()->listeners().Append(new DebugOutputOfFailedTests);
  return RUN_ALL_TESTS();
}
