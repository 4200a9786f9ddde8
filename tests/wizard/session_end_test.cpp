// The wizard holds off the end of the session from the install worker's start to the end it
// reports: the wizard's window and the hold's hidden window answer "no" to the system's question;
// afterwards the session may end again.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

#include "core/folders.h"
#include "made_wizard.h"
#include "saved_folders.h"
#include "sysutil/main_thread_call.h"
#include "test_support.h"
#include "wait.h"
#include "wizard/main_form.h"

using namespace tandu;

namespace {

TEST(SessionEnd, HeldOffWhileTheInstallWorkerRuns) {
  InitMainThreadCalls();
  test::SavedFolders folders;
  test::ScratchDir scratch;
  TempDir = scratch.Path();  // the worker's staging fails here at once (this program carries no payload)
  std::unique_ptr<TFormMain> wizard = test::MakeWizard();
  ASSERT_TRUE(wizard);
  EXPECT_NE(SendMessageW(wizard->Handle(), WM_QUERYENDSESSION, 0, 0), FALSE) << "nothing held before";
  ASSERT_TRUE(wizard->ShowPage(ipWelcome, true));
  ASSERT_TRUE(wizard->ShowPage(ipProgress, true));
  // The worker cannot report its end before this thread serves it: the hold stands now.
  ASSERT_TRUE(wizard->SessionEndHeld());
  EXPECT_EQ(SendMessageW(wizard->Handle(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), FALSE);
  HWND hold = FindWindowW(L"TanduSessionEndHold", nullptr);
  ASSERT_NE(hold, nullptr);
  EXPECT_EQ(SendMessageW(hold, WM_QUERYENDSESSION, 0, 0), FALSE);

  // Serve the worker's calls (sent messages only) until it has reported its end.
  EXPECT_TRUE(test::WaitUntil(
      "the worker's end",
      [&] {
        MSG msg;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_SENDMESSAGE);
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        return !wizard->SessionEndHeld();
      },
      60000));
  EXPECT_FALSE(IsWindow(hold));
  EXPECT_NE(SendMessageW(wizard->Handle(), WM_QUERYENDSESSION, 0, 0), FALSE) << "released at the worker's end";
}

}  // namespace
