// The real TanduSetup.exe started as a user would: its language dialog, then its message dialog,
// driven from this process through the UI driver.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "app/folders.h"
#include "i18n/language_dialog.h"
#include "sysutil/registry.h"
#include "test_support.h"
#include "ui_driver.h"
#include "wizard/message_dialog.h"

using namespace tandu;
namespace drv = tandu::test::ui;

namespace {

class RunningSetup {
 public:
  RunningSetup() {
    std::wstring cmd = L"\"" + test::ExeDir() + L"TanduSetup.exe\"";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    started_ = CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_) != FALSE;
  }
  ~RunningSetup() {
    if (!started_) return;
    if (WaitForSingleObject(pi_.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(pi_.hProcess, 1);
    CloseHandle(pi_.hThread);
    CloseHandle(pi_.hProcess);
  }
  bool Started() const { return started_; }
  DWORD Pid() const { return pi_.dwProcessId; }
  // The exit code once it has ended within timeoutMs, else -1.
  long ExitCode(DWORD timeoutMs = 15000) const {
    if (WaitForSingleObject(pi_.hProcess, timeoutMs) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(pi_.hProcess, &code);
    return static_cast<long>(code);
  }

 private:
  PROCESS_INFORMATION pi_{};
  bool started_ = false;
};

// The language dialog of a started setup, or null when it did not show.
HWND WaitForLanguageDialog(const RunningSetup& setup) {
  if (!setup.Started()) return nullptr;
  HWND dlg = drv::WaitForTopWindow(L"Tandu", L"", setup.Pid(), 20000);
  return dlg && drv::FindControl(dlg, kLangList) ? dlg : nullptr;
}

TEST(SetupWindows, CancellingTheLanguageDialogEndsTheSetupQuietly) {
  test::RegKeyCleanup product(HKEY_LOCAL_MACHINE, L"Software\\Tandu");
  RunningSetup setup;
  HWND dlg = WaitForLanguageDialog(setup);
  ASSERT_NE(nullptr, dlg);
  HWND list = drv::FindControl(dlg, kLangList);
  EXPECT_EQ(16, SendMessageW(list, CB_GETCOUNT, 0, 0));
  EXPECT_EQ(L"Select language:", drv::Text(drv::FindControl(dlg, kLangPrompt)));
  drv::Click(drv::FindControl(dlg, kLangButtonCancel));
  EXPECT_EQ(0, setup.ExitCode());
  EXPECT_EQ(L"", ReadRegString(HKEY_LOCAL_MACHINE, L"Software\\Tandu", L"Install_Lang"));
}

TEST(SetupWindows, ConfirmedLanguageIsRecordedAndTheMessageDialogShows) {
  test::RegKeyCleanup product(HKEY_LOCAL_MACHINE, L"Software\\Tandu");
  RunningSetup setup;
  HWND dlg = WaitForLanguageDialog(setup);
  ASSERT_NE(nullptr, dlg);
  SendMessageW(drv::FindControl(dlg, kLangList), CB_SETCURSEL, lRussian, 0);
  drv::Click(drv::FindControl(dlg, kLangButtonOK));
  // The setup's own message dialog (not the system's message box) says what comes next.
  HWND message = nullptr;
  ASSERT_TRUE(drv::WaitUntil([&] {
    message = drv::FindTopWindow(L"Tandu", L"", setup.Pid());
    return message && drv::FindControl(message, kMessageButtonOK);
  }, 20000));
  EXPECT_NE(std::wstring::npos, drv::Text(drv::FindControl(message, kMessageText)).find(L"no wizard"));
  drv::Click(drv::FindControl(message, kMessageButtonOK));
  EXPECT_EQ(0, setup.ExitCode());
  EXPECT_EQ(L"\x0420\x0443\x0441\x0441\x043A\x0438\x0439",
            ReadRegString(HKEY_LOCAL_MACHINE, L"Software\\Tandu", L"Install_Lang"));
}

}  // namespace
