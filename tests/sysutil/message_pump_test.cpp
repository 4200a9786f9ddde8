#include "sysutil/message_pump.h"

#include <gtest/gtest.h>

#include "process_test_support.h"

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
  EXPECT_GE(ticks, 3);
}

}  // namespace
}  // namespace tandu
