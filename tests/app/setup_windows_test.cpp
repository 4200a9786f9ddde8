// The real TanduSetup.exe started as a user would: its language dialog, then the wizard,
// driven from this process through the UI driver.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "core/folders.h"
#include "wizard/language_dialog.h"
#include "sysutil/registry.h"
#include "setup_driver.h"
#include "test_support.h"
#include "ui_driver.h"
#include "wizard/message_dialog.h"
#include "wizard/wizard_ids.h"

using namespace tandu;
using tandu::test::RunningSetup;
using tandu::test::WaitForLanguageDialog;
namespace drv = tandu::test::ui;

namespace {

TEST(SetupWindows, CancellingTheLanguageDialogEndsTheSetupQuietly) {
  test::RegKeyCleanup product(HKEY_LOCAL_MACHINE, L"Software\\Tandu");
  RunningSetup setup;
  HWND dlg = WaitForLanguageDialog(setup);
  ASSERT_NE(nullptr, dlg);
  HWND list = drv::FindControl(dlg, kLangList);
  // SendMessageW returns only after the dialog's own process has answered, so the count needs no
  // waiting loop.
  EXPECT_EQ(16, SendMessageW(list, CB_GETCOUNT, 0, 0));
  EXPECT_EQ(L"Select language:", drv::Text(drv::FindControl(dlg, kLangPrompt)));
  drv::Click(drv::FindControl(dlg, kLangButtonCancel));
  // Cancelling counts as a normal end, with exit code 0. The empty Install_Lang below shows that
  // the language is recorded on confirmation, not when the dialog opens.
  EXPECT_EQ(0, setup.ExitCode());
  EXPECT_EQ(L"", ReadRegString(HKEY_LOCAL_MACHINE, L"Software\\Tandu", L"Install_Lang"));
}

TEST(SetupWindows, ConfirmedLanguageIsRecordedAndTheWizardShows) {
  test::RegKeyCleanup product(HKEY_LOCAL_MACHINE, L"Software\\Tandu");
  RunningSetup setup;
  HWND dlg = WaitForLanguageDialog(setup);
  ASSERT_NE(nullptr, dlg);
  test::ChooseLanguage(dlg, lRussian);
  HWND wizard = test::WaitForWizard(setup);
  ASSERT_NE(nullptr, wizard);
  // The wizard's window can exist before its page is drawn, so the title is waited for. By then
  // the registry value has been written.
  EXPECT_TRUE(test::WaitUntilShows(wizard, kWelcomeTitle));
  // The value is the language's name in its own script, here the Russian word for Russian, not a
  // code such as "ru".
  EXPECT_EQ(L"\x0420\x0443\x0441\x0441\x043A\x0438\x0439",
            ReadRegString(HKEY_LOCAL_MACHINE, L"Software\\Tandu", L"Install_Lang"));
}

// Two setups at once: while one runs (here at its language dialog), a second silent run ends at
// once without touching the recorded installation, and a second wizard says that another setup
// runs and ends, before its language dialog. The first then goes on as if alone.
TEST(SetupWindows, ASecondSetupEndsWhileOneRuns) {
  test::RegKeyCleanup product(HKEY_LOCAL_MACHINE, L"Software\\Tandu");
  test::ScratchDir scratch;
  const std::wstring recorded = scratch / L"Tandu\\";
  ASSERT_TRUE(CreateDirectoryW(recorded.c_str(), nullptr));
  test::WriteFileBytes(recorded + L"Tandu.exe", "the earlier client");
  test::CreateRegKey(HKEY_LOCAL_MACHINE, L"Software\\Tandu");
  ASSERT_TRUE(WriteRegString(HKEY_LOCAL_MACHINE, L"Software\\Tandu", L"Install_Dir", recorded));

  RunningSetup first;
  HWND language = WaitForLanguageDialog(first);
  ASSERT_NE(nullptr, language);

  RunningSetup silent(L"/silent");
  EXPECT_EQ(0, silent.ExitCode(15000)) << "a second silent run ends at once";
  EXPECT_EQ("the earlier client", test::ReadFileBytes(recorded + L"Tandu.exe"));
  const std::vector<test::DirEntry> entries = test::ListDir(recorded);
  ASSERT_EQ(1u, entries.size());
  EXPECT_EQ(L"Tandu.exe", entries[0].name);

  RunningSetup second;
  HWND told = test::WaitForMessageDialog(second);
  ASSERT_NE(nullptr, told);
  EXPECT_EQ(L"Another setup of Tandu is running. Please wait until it has finished, then start this setup again.",
            drv::Text(drv::FindControl(told, kMessageText)));
  EXPECT_EQ(nullptr, WaitForLanguageDialog(second, 500));
  drv::Click(drv::FindControl(told, kMessageButtonOK));
  EXPECT_EQ(0, second.ExitCode());

  EXPECT_TRUE(IsWindow(language)) << "the first setup goes on";
  drv::Click(drv::FindControl(language, kLangButtonCancel));
  EXPECT_EQ(0, first.ExitCode());
}

}  // namespace
