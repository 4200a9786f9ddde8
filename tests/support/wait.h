// Waiting for an effect in a test: the one bounded wait of the test support, and the watchdog
// that ends a test executable whose test runs past its time, naming the test and what it waited
// for, before ctest's own timeout would end it without a word.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

namespace tandu::test {

// The default bound of a wait for a window, a file, a key or a process: long enough for a loaded
// machine, short enough that a missing effect fails the test within seconds.
constexpr DWORD kWaitMs = 20000;

// Checks done() every 10 ms until it holds or timeoutMs passed. The failure names what: "waited
// 20.0 s for <what>". While it waits, what is the watchdog's answer to "what is the test doing".
::testing::AssertionResult WaitUntil(const std::string& what, const std::function<bool()>& done,
                                     DWORD timeoutMs = kWaitMs);

// What the running test waits for, for the watchdog; the scope restores the earlier answer.
class WaitingFor {
 public:
  explicit WaitingFor(std::string what);
  ~WaitingFor();
  WaitingFor(const WaitingFor&) = delete;
  WaitingFor& operator=(const WaitingFor&) = delete;

 private:
  std::string previous_;
};
// The innermost WaitingFor of any thread, or "".
std::string WhatTheTestWaitsFor();

}  // namespace tandu::test
