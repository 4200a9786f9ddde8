// The folder dialog's initial folder, and its tree answering a folder deeper than MAX_PATH whole.
#include <gtest/gtest.h>
#include <windows.h>

#include <shlobj.h>

#include <string>

#include "sysutil/file_paths.h"
#include "sysutil/system_paths.h"
#include "test_support.h"
#include "ui/form.h"
#include "ui/shell_tree.h"
#include "wizard/folder_dialog.h"

using namespace tandu;

namespace {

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
  win::ComInit com;
  ui::Form form(L"Tandu", 400, 400);
  ui::ShellTree& tree = form.Add<ui::ShellTree>(CSIDL_DRIVES);
  EXPECT_TRUE(tree.SelectPath(deep));
  EXPECT_EQ(test::Narrow(deep), test::Narrow(tree.SelectedPath()));
}

}  // namespace
