// The welcome page's question when the client cannot be closed: a running stand-in client in the
// installation folder that ignores closing, and a test build of the setup whose close cannot end
// it (client_stays.cpp).
// Retry goes on to the welcome page without asking again; Cancel ends the setup at once and
// installs nothing.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "core/folders.h"
#include "process_test_support.h"
#include "setup_driver.h"
#include "sysutil/file_paths.h"
#include "sysutil/registry.h"
#include "sysutil/system_paths.h"
#include "test_support.h"
#include "ui_driver.h"
#include "wizard/message_dialog.h"
#include "wizard/wizard_ids.h"

using namespace tandu;
using tandu::test::RunningSetup;
namespace drv = tandu::test::ui;

namespace {

const wchar_t* const kProductKey = L"Software\\Tandu";
const wchar_t* const kQuestion =
    L"Tandu is still running. Close it and click \"Retry\" to continue or click \"Cancel\" to abort process.";

class ConfirmTerminate : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(InitFolders());
    ASSERT_TRUE(ForceDirectories(InstallDir));
    client_ =
        std::make_unique<test::RunningStandin>(test::AtPath{InstallDir + L"Tandu.exe"}, test::Standin::IgnoresClose);
    setup_ = std::make_unique<RunningSetup>(L"", test::ExeDir() + L"TanduSetupClientStays.exe");
    HWND dialog = test::WaitForLanguageDialog(*setup_);
    ASSERT_NE(nullptr, dialog);
    test::ChooseLanguage(dialog, lEnglish);
  }
  void TearDown() override {
    setup_.reset();
    client_.reset();
    test::RemoveTree(ExcludeTrailingDelimiter(InstallDir));
    test::DeleteRegTree(HKEY_LOCAL_MACHINE, kProductKey);
  }

  // The question, checked for its text and buttons; null when it did not come.
  HWND WaitForQuestion() {
    HWND question = test::WaitForMessageDialog(*setup_, 30000);
    if (!question) return nullptr;
    EXPECT_EQ(kQuestion, drv::Text(drv::FindControl(question, kMessageText)));
    EXPECT_EQ(L"&Retry", drv::Text(drv::FindControl(question, kMessageButtonYes)));
    EXPECT_EQ(L"Cancel", drv::Text(drv::FindControl(question, kMessageButtonCancel)));
    EXPECT_FALSE(drv::IsVisible(drv::FindControl(question, kMessageButtonNo)));
    return question;
  }
  // The folder holds the stand-in as it was placed, and nothing else of an installation.
  void NothingInstalled() {
    EXPECT_EQ(test::ReadFileBytes(InstallDir + L"Tandu.exe"), test::ReadFileBytes(test::ExeDir() + L"Lumo.exe"));
    EXPECT_FALSE(test::FileExists(InstallDir + L"Uninstall.exe"));
    EXPECT_EQ(L"", ReadRegString(HKEY_LOCAL_MACHINE, kProductKey, L"Install_Dir"));
  }

  std::unique_ptr<test::RunningStandin> client_;
  std::unique_ptr<RunningSetup> setup_;
};

TEST_F(ConfirmTerminate, CancelEndsTheSetupAtOnceAndInstallsNothing) {
  HWND question = WaitForQuestion();
  ASSERT_NE(nullptr, question);
  drv::Click(drv::FindControl(question, kMessageButtonCancel));
  EXPECT_EQ(0, setup_->ExitCode(15000));
  EXPECT_FALSE(client_->Ended()) << "the setup could not end it";
  NothingInstalled();
}

TEST_F(ConfirmTerminate, RetryGoesOnWithoutAskingAgain) {
  HWND question = WaitForQuestion();
  ASSERT_NE(nullptr, question);
  PostMessageW(drv::FindControl(question, kMessageButtonYes), BM_CLICK, 0, 0);
  ASSERT_TRUE(drv::WaitForWindowGone(question));

  // The client still runs, yet the welcome page shows and no question follows.
  HWND wizard = test::WaitForWizard(*setup_, 30000);
  ASSERT_NE(nullptr, wizard);
  EXPECT_TRUE(test::WaitUntilShows(wizard, kWelcomeTitle, 30000));
  EXPECT_EQ(nullptr, test::WaitForMessageDialog(*setup_, 2000));
  EXPECT_FALSE(client_->Ended());
  EXPECT_EQ(-1, setup_->ExitCode(0));
  NothingInstalled();
}

}  // namespace
