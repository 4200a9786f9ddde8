// The hold on the session's end: while held, the hidden window answers the system's question
// whether the session may end with "no" and carries the reason; released, it is gone.
#include "sysutil/session_end_hold.h"

#include <gtest/gtest.h>
#include <windows.h>

using namespace tandu;

namespace {

TEST(SessionEndHold, HeldTheSessionMayNotEndReleasedItMay) {
  SessionEndHold hold;
  EXPECT_FALSE(hold.Held());
  ASSERT_TRUE(hold.Hold(L"Tandu is being installed."));
  const HWND window = hold.Window();
  ASSERT_TRUE(IsWindow(window));
  EXPECT_EQ(GetAncestor(window, GA_PARENT), GetDesktopWindow()) << "top-level: asked about the session's end";
  EXPECT_FALSE(IsWindowVisible(window));
  for (LPARAM reason : {LPARAM{0}, static_cast<LPARAM>(ENDSESSION_LOGOFF), static_cast<LPARAM>(ENDSESSION_CRITICAL)}) {
    EXPECT_EQ(SendMessageW(window, WM_QUERYENDSESSION, 0, reason), FALSE) << reason;
  }
  // The reason itself is Windows' to show (Wine keeps none: ShutdownBlockReasonQuery is missing).

  ASSERT_TRUE(hold.Hold(L"again")) << "a second hold keeps the window";
  EXPECT_EQ(hold.Window(), window);
  hold.Release();
  EXPECT_FALSE(hold.Held());
  EXPECT_FALSE(IsWindow(window));
  hold.Release();  // twice is harmless
}

}  // namespace
