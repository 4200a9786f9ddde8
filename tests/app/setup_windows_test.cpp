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
  EXPECT_EQ(16, SendMessageW(list, CB_GETCOUNT, 0, 0));
  EXPECT_EQ(L"Select language:", drv::Text(drv::FindControl(dlg, kLangPrompt)));
  drv::Click(drv::FindControl(dlg, kLangButtonCancel));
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
  EXPECT_TRUE(test::WaitUntilShows(wizard, kWelcomeTitle));
  EXPECT_EQ(L"\x0420\x0443\x0441\x0441\x043A\x0438\x0439",
            ReadRegString(HKEY_LOCAL_MACHINE, L"Software\\Tandu", L"Install_Lang"));
}

}  // namespace
