// The main of every test executable: GoogleTest's, with a watchdog that ends the executable when
// one test runs longer than its limit (TANDU_TEST_TIME_LIMIT, 240 s) or the executable comes
// within 15 s of the time ctest gives it (TANDU_TEST_TIMEOUT, the test's TIMEOUT). It prints the
// test and what it waits for first: what would be ctest's silent kill becomes a failure that says
// where the time went.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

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

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new Watchdog);
  return RUN_ALL_TESTS();
}
