// The wizard's page list, the location page's folder rules and checks, and the folder dialog's
// initial folder, in this process. The location checks' refusals show the real message dialog,
// answered from a second thread through the UI driver; a network drive and exact free-space
// figures come through DriveQueries.
#include <gtest/gtest.h>
#include <windows.h>

#include <shlobj.h>

#include <future>
#include <string>

#include "i18n/translation.h"
#include "sysutil/file_paths.h"
#include "sysutil/system_paths.h"
#include "test_support.h"
#include "ui/shell_tree.h"
#include "ui_driver.h"
#include "wizard/folder_dialog.h"
#include "wizard/install_location.h"
#include "wizard/install_pages.h"
#include "wizard/location_page.h"
#include "wizard/message_dialog.h"
#include "wizard/progress_page.h"

using namespace tandu;
namespace drv = tandu::test::ui;

namespace {

TEST(InstallPages, TheListAndItsNeighbours) {
  ASSERT_EQ((TInstallPages{ipWelcome, ipLocation, ipProgress}), InstallPages);
  EXPECT_EQ(ipProgress, LastInstallPage());
  EXPECT_EQ(ipWelcome, InstallPageAt(7)) << "past the end";
  struct Case {
    TInstallPage page;
    int offset;
    bool found;
    int index;
  };
  const Case cases[] = {
      {ipWelcome, 0, true, 0}, {ipProgress, 0, true, 2}, {ipLocation, 1, true, 2}, {ipLocation, -1, true, 0},
      {ipWelcome, -1, false, 99}, {ipProgress, 1, false, 99}, {ipFinish, 0, false, 99}, {ipWelcome, 300, false, 99},
  };
  for (const Case& c : cases) {
    int index = 99;
    EXPECT_EQ(c.found, FindInstallPageIndex(c.page, c.offset, index)) << c.page << " " << c.offset;
    EXPECT_EQ(c.index, index) << "written only on success";
  }
  TInstallPage next = ipFinish;
  EXPECT_TRUE(AdjacentInstallPage(ipWelcome, true, next));
  EXPECT_EQ(ipLocation, next);
  EXPECT_FALSE(AdjacentInstallPage(ipWelcome, false, next));
}

TEST(LocationPage, TheProductFolderIsAppendedAndTheDialogOpensAboveIt) {
  EXPECT_EQ(L"C:\\Apps\\Tandu\\", ProductFolderIn(L"C:\\Apps"));
  EXPECT_EQ(L"C:\\Apps\\Tandu\\Tandu\\", ProductFolderIn(L"C:\\Apps\\Tandu"));
  EXPECT_EQ(L"C:\\Apps\\", FolderToBrowseFrom(L"C:\\Apps\\Tandu\\"));
  EXPECT_EQ(L"C:\\Apps\\", FolderToBrowseFrom(L"C:\\Apps\\TANDU"));
  EXPECT_EQ(L"C:\\Apps\\Other\\", FolderToBrowseFrom(L"C:\\Apps\\Other\\"));
  EXPECT_EQ(L"C:\\Apps\\Tandu2\\", FolderToBrowseFrom(L"C:\\Apps\\Tandu2\\"));
}

// The install bar as the progress page's hook and the worker drive it: the extraction pass fills
// the first of 57 steps, then each action's position takes a whole step; the maximum the worker
// reads stays the action count throughout.
TEST(ProgressPage, ThePassMovesTheBarWithinItsFirstStep) {
  ui::Form form(L"Tandu", 504, 324);
  TFormDefProgress page(form);
  page.PB_Install.SetPosition(0);  // as the wizard's hook sets it up
  page.PB_Install.SetRange(0, 57);
  const ui::ProgressBar& bar = page.PB_Install;
  // The filled share of the bar, in steps of 57.
  const auto filledSteps = [&] { return 57.0 * bar.Position() / bar.Maximum(); };

  const struct {
    uint64_t done, total;
    double steps;
  } pass[] = {{0, 400000, 0.0}, {100000, 400000, 0.25}, {300000, 400000, 0.75}, {400000, 400000, 1.0}};
  for (const auto& p : pass) {
    page.SetPassProgress(p.done, p.total);
    EXPECT_NEAR(filledSteps(), p.steps, 0.01) << p.done;
    EXPECT_EQ(page.ProgressMax(), 57);
  }
  for (int position : {1, 2, 57}) {
    page.SetProgressPosition(position);
    EXPECT_EQ(bar.Maximum(), 57);
    EXPECT_EQ(bar.Position(), position);
    EXPECT_EQ(page.ProgressMax(), 57);
  }
}

TEST(FolderDialog, TheInitialFolderIsTheNearestExistingOne) {
  test::ScratchDir scratch;
  EXPECT_EQ(scratch.Path(), InitialFolder(scratch / L"not\\there\\yet"));
  EXPECT_EQ(scratch.Path(), InitialFolder(scratch.Path()));
  EXPECT_EQ(L"", InitialFolder(L"nowhere"));
  EXPECT_EQ(L"", InitialFolder(L""));
}

// A folder whose path is longer than MAX_PATH is reached, selected and answered whole.
TEST(FolderDialog, AFolderDeeperThanMaxPathKeepsItsWholePath) {
  test::ScratchDir scratch;
  std::wstring deep = scratch.Path();
  while (deep.size() < 430) deep += std::wstring(40, L'd') + L"\\";
  ASSERT_TRUE(ForceDirectories(deep));
  deep.pop_back();
  ui::ComApartment com;
  ui::Form form(L"Tandu", 400, 400);
  ui::ShellTree& tree = form.Add<ui::ShellTree>(CSIDL_DRIVES);
  EXPECT_TRUE(tree.SelectPath(deep));
  EXPECT_EQ(test::Narrow(deep), test::Narrow(tree.SelectedPath()));
}

class LocationChecks : public ::testing::Test {
 protected:
  void SetUp() override { PublishTranslation(std::make_unique<TPTranslation>(lEnglish)); }
  void TearDown() override {
    DriveQueries = saved_;
    FreeTranslation();
  }
  // Leaves the page (forward or back) and answers the error it shows; "" when it showed none.
  std::wstring LeaveAndReadError(const std::wstring& path, bool forward, bool& left) {
    ui::Form form(L"Tandu", 504, 324);
    TFormDefLocation page(form);
    page.DE_Location.SetText(path);
    std::wstring shown;
    auto answer = std::async(std::launch::async, [&] {
      HWND dialog = nullptr;
      drv::WaitUntil([&] {
        dialog = drv::FindTopWindow(L"Error");
        return dialog && drv::FindControl(dialog, kMessageText);
      }, 3000);
      if (!dialog) return;
      shown = drv::Text(drv::FindControl(dialog, kMessageText));
      PostMessageW(drv::FindControl(dialog, kMessageButtonOK), BM_CLICK, 0, 0);
    });
    left = page.OnAfterPage(ipLocation, forward);
    answer.wait();
    return shown;
  }
  static unsigned NetworkDrive(const std::wstring&) { return DRIVE_REMOTE; }
  static inline uint64_t freeBytes = 0;
  static bool FixedFree(const std::wstring&, uint64_t& bytes) {
    bytes = freeBytes;
    return true;
  }
  TDriveQueries saved_ = DriveQueries;
};

TEST_F(LocationChecks, RefusedPathsStayWithTheirErrorForwardAndBack) {
  const std::wstring notHardDrive = L"Tandu can be installed to a hard drive only.";
  const std::wstring noSpace = L"This drive does not have enough space for the installation.";
  struct Case {
    const wchar_t* path;
    bool network;
    uint64_t free;
    bool forward;
    std::wstring error;
  };
  const Case cases[] = {
      {L"\\\\server\\share\\Tandu\\", false, 0, true, notHardDrive},
      {L"\\\\server\\share\\Tandu\\", false, 0, false, notHardDrive},  // "< Prev" checks too
      {L"N:\\Apps\\Tandu\\", true, 0, true, notHardDrive},             // a network drive
      {L"N:\\Apps\\Tandu\\", true, 0, false, notHardDrive},
      {L"C:\\Apps\\Tandu\\", false, 52428800, true, noSpace},          // exactly 50 MiB
      {L"c:\\Apps\\Tandu\\", false, 52428801, true, L""},              // one byte more
  };
  for (const Case& c : cases) {
    DriveQueries = saved_;
    if (c.network) DriveQueries.DriveType = NetworkDrive;
    if (c.free) {
      freeBytes = c.free;
      DriveQueries.FreeBytes = FixedFree;
    }
    bool left = true;
    EXPECT_EQ(c.error, LeaveAndReadError(c.path, c.forward, left)) << test::Narrow(c.path);
    EXPECT_EQ(c.error.empty(), left) << test::Narrow(c.path);
  }
}

const std::wstring kNotWritable =
    L"Tandu cannot be installed to this folder because it cannot be created or written to. Please choose another "
    L"folder.";

// A folder that cannot be made or written is refused with its own message; one that can is
// accepted, and the check leaves nothing behind.
TEST_F(LocationChecks, AFolderThatCannotBeWrittenIsRefused) {
  test::ScratchDir scratch;
  test::WriteFileBytes(scratch / L"file", "x");
  struct Case {
    std::wstring path;
    std::wstring error;
  };
  const Case cases[] = {
      {scratch / L"file\\Tandu\\", kNotWritable},  // a file in the way
      {scratch / L"new\\deeper\\Tandu\\", L""},  // made, written, removed again
      {scratch.Path(), L""},                       // an existing folder
  };
  for (const Case& c : cases) {
    bool left = false;
    EXPECT_EQ(test::Narrow(c.error), test::Narrow(LeaveAndReadError(c.path, true, left))) << test::Narrow(c.path);
    EXPECT_EQ(c.error.empty(), left) << test::Narrow(c.path);
  }
  EXPECT_FALSE(DirectoryExists(scratch / L"new")) << "the check leaves no folder";
  EXPECT_TRUE(DirectoryExists(scratch.Path()));
  WIN32_FIND_DATAW found{};
  HANDLE find = FindFirstFileW((scratch / L"~*").c_str(), &found);
  EXPECT_EQ(INVALID_HANDLE_VALUE, find) << "nor a file";
  if (find != INVALID_HANDLE_VALUE) FindClose(find);
}

// R: is a read-only file system of 100 MiB that the test run mounts and maps as a drive, where
// this machine lets it mount one: a fixed drive with room enough, on which nothing can be made.
TEST_F(LocationChecks, AReadOnlyDriveIsRefused) {
  const bool readOnly = GetDriveTypeW(L"R:\\") == DRIVE_FIXED && HasEnoughSpace(L"R:\\") &&
                        !CreateDirectoryW(L"R:\\probe", nullptr);
  if (!readOnly) GTEST_SKIP() << "no read-only drive R: mapped on this machine";
  bool left = true;
  EXPECT_EQ(test::Narrow(kNotWritable), test::Narrow(LeaveAndReadError(L"R:\\Tandu\\", true, left)));
  EXPECT_FALSE(left);
}

}  // namespace
