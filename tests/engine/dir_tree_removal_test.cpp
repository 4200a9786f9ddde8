#include "engine/dir_tree_removal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pending_operations.h"
#include "test_support.h"

namespace tandu {
namespace {

// Root\a.txt (read-only), Root\sub\b.txt, Root\sub\deeper\c.txt (read-only, hidden).
std::wstring MakeTree(const test::ScratchDir& scratch) {
  const std::wstring root = scratch / L"Tandu";
  for (const wchar_t* folder : {L"", L"\\sub", L"\\sub\\deeper"}) CreateDirectoryW((root + folder).c_str(), nullptr);
  test::WriteFileBytes(root + L"\\a.txt", "a");
  test::WriteFileBytes(root + L"\\sub\\b.txt", "b");
  test::WriteFileBytes(root + L"\\sub\\deeper\\c.txt", "c");
  SetFileAttributesW((root + L"\\a.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  SetFileAttributesW((root + L"\\sub\\deeper\\c.txt").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  return root;
}

bool IsEmptyFolder(const std::wstring& dir) {
  WIN32_FIND_DATAW fd;
  HANDLE f = FindFirstFileW((dir + L"\\*").c_str(), &fd);
  if (f == INVALID_HANDLE_VALUE) return false;
  int entries = 0;
  do ++entries;
  while (FindNextFileW(f, &fd));
  FindClose(f);
  return entries == 2;  // "." and ".."
}

size_t IndexOf(const std::vector<std::wstring>& list, const std::wstring& item) {
  return static_cast<size_t>(std::find(list.begin(), list.end(), item) - list.begin());
}

TEST(DirTree, RefusesWhatIsNoFolder) {
  test::ScratchDir scratch;
  for (const std::wstring& dir : {std::wstring(), std::wstring(L"\\"), scratch / L"missing"}) {
    EXPECT_FALSE(DeleteDirTree(dir, true));
    EXPECT_FALSE(DeleteDirTreeOrSchedule(dir, true));
  }
  EXPECT_TRUE(test::DirExists(scratch.Path()));
}

TEST(DirTree, DeletesReadOnlyFilesAndTheFolderItselfWhenAsked) {
  for (bool removeSelf : {true, false}) {
    test::ScratchDir scratch;
    const std::wstring root = MakeTree(scratch);
    EXPECT_TRUE(DeleteDirTree(root + L"\\", removeSelf));
    EXPECT_EQ(test::DirExists(root), !removeSelf);
    if (!removeSelf) {
      EXPECT_TRUE(IsEmptyFolder(root));
    }
  }
}

TEST(DirTree, OnlyFoldersOnADriveAreRemoved) {
  const struct {
    const wchar_t* dir;
    bool removable;
  } cases[] = {
      {L"C:\\Program Files\\Tandu", true}, {L"C:\\x", true},        {L"C:\\", false},
      {L"C:", false},                      {L"", false},            {L"\\\\server\\share\\Tandu", false},
      {L"\\\\?\\C:\\Tandu", false},        {L"Tandu\\sub", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsRemovableFolderPath(c.dir), c.removable) << test::Narrow(c.dir);
}

TEST(DirTree, PathNotOnADriveLetterKeepsItsFolder) {
  test::ScratchDir scratch;
  const std::wstring root = MakeTree(scratch);
  EXPECT_TRUE(DeleteDirTree(L"\\\\?\\" + root, true));
  // Every level is off the drive letters: the files go, all the folders stay.
  for (const wchar_t* file : {L"\\a.txt", L"\\sub\\b.txt", L"\\sub\\deeper\\c.txt"})
    EXPECT_FALSE(test::FileExists(root + file));
  EXPECT_TRUE(IsEmptyFolder(root + L"\\sub\\deeper"));
}

TEST(DirTree, LockedFileFailsButTheRestGoes) {
  test::ScratchDir scratch;
  test::PendingCleanup pending(scratch.Path());
  const std::wstring root = MakeTree(scratch);
  const std::wstring locked = root + L"\\sub\\locked.dll";
  test::WriteFileBytes(locked, "in use");
  HANDLE open = CreateFileW(locked.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(open, INVALID_HANDLE_VALUE);

  EXPECT_FALSE(DeleteDirTree(root, true));
  EXPECT_TRUE(test::FileExists(locked));
  EXPECT_FALSE(test::FileExists(root + L"\\a.txt"));
  EXPECT_FALSE(test::DirExists(root + L"\\sub\\deeper"));
  const std::vector<std::wstring> queued = test::PendingDeletions();
  EXPECT_EQ(IndexOf(queued, locked), queued.size()) << "nothing is scheduled";
  CloseHandle(open);
}

TEST(DirTree, LockedFileScheduledBeforeItsFolder) {
  test::ScratchDir scratch;
  test::PendingCleanup pending(scratch.Path());
  const std::wstring root = MakeTree(scratch);
  const std::wstring locked = root + L"\\locked.dll";
  test::WriteFileBytes(locked, "in use");
  HANDLE open = CreateFileW(locked.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(open, INVALID_HANDLE_VALUE);

  // The folder holding the file cannot go now, so the answer is false; both are queued, file first.
  EXPECT_FALSE(DeleteDirTreeOrSchedule(root + L"\\", true));
  CloseHandle(open);
  EXPECT_FALSE(test::FileExists(root + L"\\a.txt"));
  EXPECT_FALSE(test::DirExists(root + L"\\sub"));
  const std::vector<std::wstring> queued = test::PendingDeletions();
  const size_t file = IndexOf(queued, locked), self = IndexOf(queued, root);
  ASSERT_LT(file, queued.size());
  ASSERT_LT(self, queued.size());
  EXPECT_LT(file, self);
}

TEST(DirTree, FolderAboveAFailedSubFolderIsNotScheduled) {
  test::ScratchDir scratch;
  test::PendingCleanup pending(scratch.Path());
  const std::wstring root = MakeTree(scratch);
  const std::wstring locked = root + L"\\sub\\locked.dll";
  test::WriteFileBytes(locked, "in use");
  HANDLE open = CreateFileW(locked.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(open, INVALID_HANDLE_VALUE);

  EXPECT_FALSE(DeleteDirTreeOrSchedule(root, true));
  CloseHandle(open);
  const std::vector<std::wstring> queued = test::PendingDeletions();
  const size_t file = IndexOf(queued, locked), sub = IndexOf(queued, root + L"\\sub");
  ASSERT_LT(sub, queued.size());
  EXPECT_LT(file, sub);
  EXPECT_EQ(IndexOf(queued, root), queued.size()) << "its removal was never attempted";
}

TEST(RemoveDirOrSchedule, EmptyFolderGoesNowAFullOneAtTheRestart) {
  test::ScratchDir scratch;
  test::PendingCleanup pending(scratch.Path());
  const std::wstring empty = scratch / L"empty", full = scratch / L"full";
  CreateDirectoryW(empty.c_str(), nullptr);
  CreateDirectoryW(full.c_str(), nullptr);
  test::WriteFileBytes(full + L"\\kept.xml", "x");

  EXPECT_TRUE(RemoveDirOrSchedule(empty + L"\\"));
  EXPECT_FALSE(test::DirExists(empty));
  EXPECT_TRUE(RemoveDirOrSchedule(full + L"\\"));
  EXPECT_TRUE(test::FileExists(full + L"\\kept.xml"));
  const std::vector<std::wstring> queued = test::PendingDeletions();
  EXPECT_LT(IndexOf(queued, full), queued.size());
  EXPECT_EQ(IndexOf(queued, empty), queued.size());

  EXPECT_TRUE(RemoveDirOrSchedule(L"\\\\?\\" + full)) << "not on a drive: nothing attempted";
  EXPECT_TRUE(test::DirExists(full));
}

}  // namespace
}  // namespace tandu
