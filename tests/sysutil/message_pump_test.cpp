/*
 * Checks the message loop and the waits that keep serving messages while they block. Message-only
 * windows on the test's thread count what reaches them, which tells a wait that dispatches from
 * one that leaves the queue alone. The waits are also timed, so that ending too early or too late
 * is noticed.
 */
#include "sysutil/message_pump.h"

#include <gtest/gtest.h>

#include "process_test_support.h"
#include "sysutil/win_handles.h"

namespace tandu {
namespace {

TEST(ProcessMessages, DispatchesEverythingPending) {
  int seen = 0;
  test::MessageWindow window([&](HWND, UINT msg, WPARAM, LPARAM) { seen += msg == WM_APP; });
  for (int i = 0; i < 3; ++i) PostMessageW(window.Get(), WM_APP, 0, 0);
  EXPECT_TRUE(ProcessMessages());
  EXPECT_EQ(seen, 3);
  EXPECT_FALSE(ApplicationTerminating());
}

TEST(WaitPumping, WaitsTheTimeAndDispatchesMeanwhile) {
  int ticks = 0;
  test::MessageWindow window([&](HWND, UINT msg, WPARAM, LPARAM) { ticks += msg == WM_TIMER; });
  SetTimer(window.Get(), 1, 50, nullptr);
  const DWORD start = GetTickCount();
  WaitPumping(500);
  const DWORD elapsed = GetTickCount() - start;
  KillTimer(window.Get(), 1);
  EXPECT_GE(elapsed, 500u);
  EXPECT_LT(elapsed, 1500u);
  // A 50 ms timer has room for about ten ticks in 500 ms; three already prove dispatching without
  // depending on a busy machine's timing.
  EXPECT_GE(ticks, 3);
}

// The one wait: how each way of ending it is answered, with the messages served meanwhile.
TEST(WaitPumping, EndsOnTheObjectTheConditionOrTheTime) {
  // Manual reset: a wait does not clear the event, so each case sets or resets it explicitly.
  const win::Handle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  int posted = 0;
  test::MessageWindow window([&](HWND, UINT msg, WPARAM, LPARAM) { posted += msg == WM_APP; });
  struct Case {
    const char* name;
    bool signalled, post, withDone, pump;
    WaitEnd expected;
  };
  const Case cases[] = {
      {"signalled object", true, false, false, true, WaitEnd::Signalled},
      {"time passes", false, false, false, true, WaitEnd::TimedOut},
      {"condition met by a served message", false, true, true, true, WaitEnd::Done},
      {"message served, wait goes on", false, true, false, true, WaitEnd::TimedOut},
      {"plain wait leaves messages", false, true, true, false, WaitEnd::TimedOut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    posted = 0;
    if (c.signalled) {
      SetEvent(event.Get());
    } else {
      ResetEvent(event.Get());
    }
    // Posted, not sent: a sent message would reach the handler at once on this thread, even
    // without any pumping.
    if (c.post) PostMessageW(window.Get(), WM_APP, 0, 0);
    WaitOptions options;
    options.pumpMessages = c.pump;
    // The condition turns true only after the handler has run. With pumping off it stays false, so
    // that case lasts the full 300 ms.
    if (c.withDone) options.done = [&] { return posted > 0; };
    const DWORD start = GetTickCount();
    EXPECT_EQ(WaitPumping(event.Get(), 300, options), c.expected);
    const DWORD elapsed = GetTickCount() - start;
    if (c.expected == WaitEnd::TimedOut) {
      EXPECT_GE(elapsed, 300u);
    } else {
      EXPECT_LT(elapsed, 300u);
    }
    EXPECT_EQ(posted, c.post && c.pump ? 1 : 0);
    // It must follow the check on posted, since it delivers the message the plain wait left and
    // would otherwise count it.
    ProcessMessages();  // what a plain wait left
  }
}

}  // namespace
}  // namespace tandu
