// The full uninstall's collection of per-user folders and files over a tree with folder links.
// Wine shows a Linux symbolic link as a folder with the reparse-point attribute, as Windows shows
// a junction or a folder symbolic link; the build makes such links in links/ next to the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/uninstall_thread.h"
#include "test_support.h"

namespace tandu {
namespace {

bool Contains(const std::vector<std::wstring>& list, const std::wstring& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// links\tree holds own.txt, sub\own2.txt, "linked" (a link to links\target, which holds
// inner\secret.txt) and sub\loop (a link back to tree).
TEST(UninstallCollection, FolderLinksAreListedButNeverEntered) {
  const std::wstring tree = test::ExeDir() + L"links\\tree";
  std::vector<std::wstring> dirs;
  CollectDirs(tree, &dirs);
  const std::vector<std::wstring> expectedDirs = {tree + L"\\sub\\loop", tree + L"\\sub", tree + L"\\linked", tree};
  EXPECT_EQ(dirs.size(), expectedDirs.size());
  for (const auto& dir : expectedDirs) EXPECT_TRUE(Contains(dirs, dir)) << test::Narrow(dir);
  EXPECT_EQ(dirs.back(), tree);

  std::vector<std::wstring> files;
  CollectFiles(&files, tree);
  std::vector<std::wstring> expectedFiles = {tree + L"\\sub\\own2.txt", tree + L"\\own.txt"};
  std::sort(files.begin(), files.end());
  std::sort(expectedFiles.begin(), expectedFiles.end());
  EXPECT_EQ(files, expectedFiles);
}

}  // namespace
}  // namespace tandu
