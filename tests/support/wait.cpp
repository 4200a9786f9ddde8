#include "wait.h"

#include <cstdio>
#include <mutex>

namespace tandu::test {

namespace {

std::mutex g_lock;
std::string g_waitingFor;  // what the running test waits for; guarded by g_lock

std::string Seconds(ULONGLONG ms) {
  char text[32];
  snprintf(text, sizeof text, "%.1f s", ms / 1000.0);
  return text;
}

std::string Exchange(std::string& slot, std::string value) {
  std::lock_guard<std::mutex> hold(g_lock);
  slot.swap(value);
  return value;
}

}  // namespace

::testing::AssertionResult WaitUntil(const std::string& what, const std::function<bool()>& done, DWORD timeoutMs) {
  const WaitingFor waiting(what);
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    if (done()) return ::testing::AssertionSuccess();
    const ULONGLONG waited = GetTickCount64() - start;
    if (waited >= timeoutMs) return ::testing::AssertionFailure() << "waited " << Seconds(waited) << " for " << what;
    Sleep(10);
  }
}

WaitingFor::WaitingFor(std::string what) : previous_(Exchange(g_waitingFor, std::move(what))) {}

WaitingFor::~WaitingFor() { Exchange(g_waitingFor, std::move(previous_)); }

std::string WhatTheTestWaitsFor() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_waitingFor;
}

}  // namespace tandu::test
