// WM_QUIT marks the whole process as terminating; these cases live in their own executable.
#include <gtest/gtest.h>

#include "process_test_support.h"
#include "sysutil/message_pump.h"
#include "sysutil/run_and_wait.h"

namespace tandu {
namespace {

// Lets a pump meet WM_QUIT, then takes the re-posted quit away so the test runner goes on.
void EnterTermination() {
  PostQuitMessage(0);
  ProcessMessages();
  MSG msg;
  PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}

TEST(ProcessMessages, QuitIsRecordedAndPostedAgain) {
  int seen = 0;
  test::MessageWindow window([&](HWND, UINT msg, WPARAM, LPARAM) { seen += msg == WM_APP; });
  PostMessageW(window.Get(), WM_APP, 0, 0);
  PostQuitMessage(7);
  EXPECT_FALSE(ProcessMessages());
  EXPECT_EQ(seen, 1);
  EXPECT_TRUE(ApplicationTerminating());

  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);
}

// WM_QUIT ends a wait that stops on it, and is posted again for the outer loop; a wait that
// does not stop on it runs its time.
TEST(WaitPumping, QuitEndsTheWaitOnlyWhenAskedTo) {
  PostQuitMessage(3);
  EXPECT_EQ(WaitPumping(nullptr, 2000), WaitEnd::Quit);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 3u);

  PostQuitMessage(4);
  WaitOptions options;
  options.stopOnQuit = false;
  const DWORD start = GetTickCount();
  EXPECT_EQ(WaitPumping(nullptr, 300, options), WaitEnd::TimedOut);
  EXPECT_GE(GetTickCount() - start, 300u);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 4u);
}

TEST(RunAndWait, TerminatesTheChildOnceTheApplicationIsTerminating) {
  EnterTermination();
  test::ScratchDir dir;
  const std::wstring client = test::PlaceStandinClient(dir, L"TanduTestRun.exe", test::Standin::IgnoresClose);
  const DWORD start = GetTickCount();
  EXPECT_FALSE(RunAndWait(test::Quoted(client)));  // cut short: not a success
  EXPECT_LT(GetTickCount() - start, 5000u);
  EXPECT_EQ(test::CountProcesses(L"TanduTestRun.exe"), 0);
}

}  // namespace
}  // namespace tandu
