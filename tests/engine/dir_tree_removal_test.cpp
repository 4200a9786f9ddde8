#include "engine/dir_tree_removal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/folders.h"
#include "pending_operations.h"
#include "saved_globals.h"
#include "sysutil/directory_walk.h"
#include "sysutil/file_paths.h"
#include "sysutil/held_folder.h"
#include "sysutil/system_paths.h"
#include "sysutil/win_handles.h"
#include "test_support.h"

namespace tandu {
namespace {

// Root\a.txt (read-only), Root\sub\b.txt, Root\sub\deeper\c.txt (read-only, hidden).
std::wstring MakeTree(const test::ScratchDir& scratch) {
  const std::wstring root = scratch / L"Tandu";
  // Parents come first because CreateDirectoryW makes just the last level of a path; the empty
  // string stands for the root itself.
  for (const wchar_t* folder : {L"", L"\\sub", L"\\sub\\deeper"}) CreateDirectoryW((root + folder).c_str(), nullptr);
  test::WriteFileBytes(root + L"\\a.txt", "a");
  test::WriteFileBytes(root + L"\\sub\\b.txt", "b");
  test::WriteFileBytes(root + L"\\sub\\deeper\\c.txt", "c");
  // The attributes follow the writes, since a read-only file cannot be opened for writing.
  // DeleteFileW refuses such a file too, so the deletions under test have to clear the attribute
  // first.
  SetFileAttributesW((root + L"\\a.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  SetFileAttributesW((root + L"\\sub\\deeper\\c.txt").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  return root;
}

bool IsEmptyFolder(const std::wstring& dir) { return test::DirExists(dir) && test::ListDir(dir).empty(); }

// An absent item gives list.size(), so a smaller result means queued. In a queue of two, the
// entries give 0 and 1 and anything else gives 2. The comparison is exact, including case and a
// trailing backslash.
size_t IndexOf(const std::vector<std::wstring>& list, const std::wstring& item) {
  return static_cast<size_t>(std::find(list.begin(), list.end(), item) - list.begin());
}

TEST(DirTree, RefusesWhatIsNoFolder) {
  test::ScratchDir scratch;
  // A lone backslash names the root of the current drive, so taking it for a folder would put the
  // whole drive at stake.
  for (const std::wstring& dir : {std::wstring(), std::wstring(L"\\"), scratch / L"missing"}) {
    EXPECT_FALSE(DeleteDirTree(dir, true));
    EXPECT_FALSE(DeleteDirTreeOrSchedule(dir, true));
  }
  EXPECT_TRUE(test::DirExists(scratch.Path()));
}

TEST(DirTree, DeletesReadOnlyFilesAndTheFolderItselfWhenAsked) {
  // The tree is rebuilt for both rounds. Keeping the folder itself is no failure: the answer is
  // true either way.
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

// A folder that cannot be listed (held without delete sharing, as the setup holds its own folder:
// Wine then refuses to list it by its path): nothing below it is reached, either deletion answers
// that it failed, and nothing is scheduled, the folder itself neither.
TEST(DirTree, AFolderThatCannotBeListedIsAFailure) {
  test::ScratchDir scratch;
  test::PendingCleanup pending(scratch.Path());
  const std::wstring root = MakeTree(scratch);
  const win::Handle held(CreateFileW(root.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  ASSERT_TRUE(held);
  ASSERT_FALSE(ForEachEntry(root, L"*.*", [](const std::wstring&, DWORD) {})) << "listed while held";
  for (bool removeSelf : {false, true}) {
    SCOPED_TRACE(removeSelf ? "the folder too" : "below the folder");
    EXPECT_FALSE(DeleteDirTree(root, removeSelf));
    EXPECT_FALSE(DeleteDirTreeOrSchedule(root, removeSelf));
  }
  EXPECT_TRUE(test::FileExists(root + L"\\sub\\b.txt"));
  EXPECT_TRUE(test::PendingDeletionsUnder(scratch.Path()).empty());
}

TEST(DirTree, OnlyFoldersOnADriveAreRemoved) {
  const struct {
    const wchar_t* dir;
    bool deletable;
  } cases[] = {
      {L"C:\\Program Files\\Tandu", true},
      {L"C:\\x", true},
      {L"C:\\", false},
      {L"C:", false},
      {L"", false},
      {L"\\\\server\\share\\Tandu", false},
      {L"\\\\?\\C:\\Tandu", false},
      {L"Tandu\\sub", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsDeletableFolderPath(c.dir), c.deletable) << test::Narrow(c.dir);
}

TEST(DirTree, PathNotOnADriveLetterKeepsItsFolder) {
  test::ScratchDir scratch;
  const std::wstring root = MakeTree(scratch);
  // The prefix leads Windows to the same files but hides the drive letter. Folders left for that
  // reason do not count as a failure, so the answer is true.
  EXPECT_TRUE(DeleteDirTree(L"\\\\?\\" + root, true));
  // Every level is off the drive letters: the files go, all the folders stay.
  for (const wchar_t* file : {L"\\a.txt", L"\\sub\\b.txt", L"\\sub\\deeper\\c.txt"})
    EXPECT_FALSE(test::FileExists(root + file));
  // If the deepest folder still exists, so do its parents, and one check covers the three levels.
  EXPECT_TRUE(IsEmptyFolder(root + L"\\sub\\deeper"));
}

// The tree of MakeTree plus one file held open without delete sharing: while it is held, the
// file can be neither deleted nor moved.
class LockedTreeTest : public ::testing::Test {
 protected:
  // The path must start with a backslash. A failed ASSERT_TRUE leaves just this function, so the
  // calling test would still go on.
  void Lock(const std::wstring& relative) {
    locked_ = root_ + relative;
    test::WriteFileBytes(locked_, "in use");
    held_.Reset(CreateFileW(locked_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held_);
  }

  // The order of these members matters: root_ is built inside scratch_, and held_ comes last so
  // that the file is closed before the cleanup objects are destroyed.
  test::ScratchDir scratch_;
  test::PendingCleanup pending_{scratch_.Path()};
  const std::wstring root_ = MakeTree(scratch_);
  std::wstring locked_;
  win::Handle held_;
};

TEST_F(LockedTreeTest, LockedFileFailsButTheRestGoes) {
  Lock(L"\\sub\\locked.dll");
  // One failure makes the answer false but does not end the walk: siblings and deeper folders
  // still go.
  EXPECT_FALSE(DeleteDirTree(root_, true));
  EXPECT_TRUE(test::FileExists(locked_));
  EXPECT_FALSE(test::FileExists(root_ + L"\\a.txt"));
  EXPECT_FALSE(test::DirExists(root_ + L"\\sub\\deeper"));
  const std::vector<std::wstring> queued = test::PendingDeletions();
  EXPECT_EQ(IndexOf(queued, locked_), queued.size()) << "nothing is scheduled";
}

TEST_F(LockedTreeTest, LockedFileScheduledBeforeItsFolder) {
  Lock(L"\\locked.dll");
  // The folder holding the file cannot go now, so the answer is false; both are queued, file first.
  EXPECT_FALSE(DeleteDirTreeOrSchedule(root_ + L"\\", true));
  EXPECT_FALSE(test::FileExists(root_ + L"\\a.txt"));
  EXPECT_FALSE(test::DirExists(root_ + L"\\sub"));
  const std::vector<std::wstring> queued = test::PendingDeletions();
  // The call was given a trailing backslash, while the queued folder is looked up without one.
  const size_t file = IndexOf(queued, locked_), self = IndexOf(queued, root_);
  ASSERT_LT(file, queued.size());
  ASSERT_LT(self, queued.size());
  EXPECT_LT(file, self);
}

TEST_F(LockedTreeTest, FolderAboveAFailedSubFolderIsNotScheduled) {
  // The lock sits one level lower than in the test before, so it is sub whose removal fails and is
  // queued, and the root is left alone.
  Lock(L"\\sub\\locked.dll");
  EXPECT_FALSE(DeleteDirTreeOrSchedule(root_, true));
  const std::vector<std::wstring> queued = test::PendingDeletions();
  const size_t file = IndexOf(queued, locked_), sub = IndexOf(queued, root_ + L"\\sub");
  ASSERT_LT(sub, queued.size());
  // Being below sub, which is within the queue, also proves that the file was queued.
  EXPECT_LT(file, sub);
  EXPECT_EQ(IndexOf(queued, root_), queued.size()) << "its removal was never attempted";
}

// A per-user tree goes through the folders' handles only: a link inside goes itself (what it
// leads to stays), a file in use stays with its folders, and nothing is scheduled. Each entry is
// reported after its try, a folder after what it held, the tree's own name last.
TEST_F(LockedTreeTest, DeletesATreeInAHeldFolderWithoutSchedulingAnything) {
  Lock(L"\\sub\\locked.dll");
  const std::wstring target = scratch_ / L"target";
  ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
  test::WriteFileBytes(target + L"\\secret.txt", "not the product's");
  ASSERT_TRUE(test::MakeLinuxLink(target, root_ + L"\\linked"));
  ASSERT_TRUE(test::MakeLinuxLink(target, scratch_ / L"named"));
  const win::Handle parent = OpenFolderNoLink(scratch_.Path());
  ASSERT_TRUE(parent);
  std::vector<std::wstring> reported;
  const auto report = [&](const std::wstring& name, bool isFolder, bool gone) {
    reported.push_back(name + (isFolder ? L"\\" : L"") + (gone ? L" gone" : L" stays"));
  };

  EXPECT_FALSE(DeleteTreeIn(parent.Get(), L"Tandu", report));
  EXPECT_EQ(test::ReadFileBytes(target + L"\\secret.txt"), "not the product's");
  EXPECT_TRUE(test::FileExists(locked_));
  EXPECT_FALSE(test::FileExists(root_ + L"\\a.txt"));
  EXPECT_FALSE(test::DirExists(root_ + L"\\sub\\deeper"));
  const std::vector<std::wstring> queued = test::PendingDeletions();
  for (const std::wstring& path : queued) EXPECT_NE(path.find(scratch_.Path()), 0u) << test::Narrow(path);
  ASSERT_FALSE(reported.empty());
  EXPECT_EQ(reported.back(), L"Tandu\\ stays");
  EXPECT_LT(IndexOf(reported, L"c.txt gone"), IndexOf(reported, L"deeper\\ gone"));
  EXPECT_LT(IndexOf(reported, L"locked.dll stays"), IndexOf(reported, L"sub\\ stays"));
  EXPECT_LT(IndexOf(reported, L"a.txt gone"), reported.size());

  reported.clear();
  EXPECT_FALSE(DeleteTreeIn(parent.Get(), L"named", report));
  EXPECT_EQ(reported, std::vector<std::wstring>{L"named\\ stays"});
  EXPECT_EQ(test::ReadFileBytes(target + L"\\secret.txt"), "not the product's");
  EXPECT_TRUE(test::RemoveLinuxLink(scratch_ / L"named"));
}

// The setup's own folder, made and held as the program entry makes it under a temporary path of
// the test's, with the tree of MakeTree in it.
std::wstring g_systemTemp;

class HeldTempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_systemTemp = scratch_ / L"SystemTemp\\";
    ASSERT_TRUE(CreateDirectoryW(g_systemTemp.c_str(), nullptr));
    FolderServices.tempPath = [] { return g_systemTemp; };
    TempDir = MakeTempInstallDir();
    ASSERT_TRUE(CreateTempDir());
    const std::wstring tree = MakeTree(scratch_);
    for (const wchar_t* name : {L"a.txt", L"sub"}) {
      ASSERT_TRUE(MoveFileExW((tree + L"\\" + name).c_str(), (TempDir + name).c_str(), 0));
    }
  }
  void TearDown() override { ReleaseTempDir(false); }

  test::ScratchDir scratch_;
  test::PendingCleanup pending_{scratch_.Path()};
  test::SavedGlobals<FolderCalls, std::wstring> saved_{FolderServices, TempDir};
};

// Listed and emptied through the hold (Wine refuses a listing by its path while it is held),
// deleted through it: nothing is left and nothing is scheduled.
TEST_F(HeldTempDirTest, GoesWholeThroughItsHold) {
  EXPECT_TRUE(RemoveTempDirTree());
  EXPECT_FALSE(TempDirHeld());
  EXPECT_FALSE(test::DirExists(TempDir));
  for (const std::wstring& queued : test::PendingDeletions()) {
    EXPECT_NE(queued.rfind(scratch_.Path(), 0), 0u) << test::Narrow(queued);
  }
}

// A link inside goes itself, or (Wine, which opens only what it leads to) stays with the folder;
// what it leads to is never touched.
TEST_F(HeldTempDirTest, ALinkInsideNeverLeadsTheDeletionElsewhere) {
  ASSERT_TRUE(CreateDirectoryW((scratch_ / L"outside").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW((scratch_ / L"outside\\empty").c_str(), nullptr));
  test::WriteFileBytes(scratch_ / L"outside\\keep.txt", "keep");
  ASSERT_TRUE(test::MakeLinuxLink(scratch_ / L"outside", TempDir + L"linked"));
  ASSERT_TRUE(test::MakeLinuxLink(scratch_ / L"outside\\empty", TempDir + L"linkedEmpty"));
  ASSERT_TRUE(test::MakeLinuxLink(scratch_ / L"outside\\keep.txt", TempDir + L"linked.txt"));
  RemoveTempDirTree();
  EXPECT_EQ(test::ReadFileBytes(scratch_ / L"outside\\keep.txt"), "keep");
  EXPECT_TRUE(test::DirExists(scratch_ / L"outside\\empty"));
  EXPECT_FALSE(test::FileExists(TempDir + L"a.txt"));
  EXPECT_EQ(IndexOf(test::PendingDeletions(), ExcludeTrailingDelimiter(TempDir)), test::PendingDeletions().size());
}

// A file inside that cannot go now is scheduled; the folder stays, let go, and is never scheduled
// by its name, which any user may take once it is gone.
TEST_F(HeldTempDirTest, StaysUnscheduledWhenAFileInsideCannotGo) {
  const std::wstring locked = TempDir + L"sub\\locked.dll";
  test::WriteFileBytes(locked, "in use");
  const win::Handle held(
      CreateFileW(locked.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held);
  EXPECT_FALSE(RemoveTempDirTree());
  EXPECT_FALSE(TempDirHeld());
  EXPECT_TRUE(test::DirExists(TempDir));
  EXPECT_FALSE(test::FileExists(TempDir + L"a.txt"));
  const std::vector<std::wstring> queued = test::PendingDeletions();
  EXPECT_LT(IndexOf(queued, locked), queued.size());
  EXPECT_EQ(IndexOf(queued, ExcludeTrailingDelimiter(TempDir)), queued.size());
  EXPECT_EQ(IndexOf(queued, TempDir), queued.size());
  EXPECT_FALSE(RemoveTempDirTree()) << "by its path now: still not scheduled";
  EXPECT_EQ(IndexOf(test::PendingDeletions(), ExcludeTrailingDelimiter(TempDir)), test::PendingDeletions().size());
}

// A link put in the place of the folder to delete (the user's own temporary folder replaced by a
// link to another tree): nothing of the tree it points to is deleted, by either deletion.
TEST(DirTree, ALinkAtTheTopIsRefused) {
  test::ScratchDir scratch;
  const std::wstring tree = MakeTree(scratch);
  const std::wstring link = scratch / L"TempInst";
  ASSERT_TRUE(test::MakeLinuxLink(tree, link));
  // The refusal holds with and without a trailing backslash, and also when just the content is to
  // be deleted.
  for (const std::wstring& path : {link, link + L"\\"}) {
    EXPECT_FALSE(DeleteDirTree(path, true));
    EXPECT_FALSE(DeleteDirTreeOrSchedule(path, true));
    EXPECT_FALSE(DeleteDirTreeOrSchedule(path, false));
  }
  for (const wchar_t* file : {L"\\a.txt", L"\\sub\\b.txt", L"\\sub\\deeper\\c.txt"}) {
    EXPECT_TRUE(test::FileExists(tree + file)) << test::Narrow(file);
  }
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
  // True does not mean that the folder is gone. Its content is left in place, and the queued
  // removal succeeds at the restart only if the folder is empty by then.
  EXPECT_TRUE(test::FileExists(full + L"\\kept.xml"));
  const std::vector<std::wstring> queued = test::PendingDeletions();
  EXPECT_LT(IndexOf(queued, full), queued.size());
  EXPECT_EQ(IndexOf(queued, empty), queued.size());

  EXPECT_TRUE(RemoveDirOrSchedule(L"\\\\?\\" + full)) << "not on a drive: nothing attempted";
  EXPECT_TRUE(test::DirExists(full));
}

// Temporary folders that killed runs left: the administrators' own goes with what it holds; one
// that a running setup holds, the run's own and a link of that name stay, and what the link
// leads to is not touched.
TEST(LeftoverTempDirs, AKilledRunsFolderGoesAndHeldOnesStay) {
  test::ScratchDir root{L"tandu-temp"};
  test::ScratchDir victim{L"tandu-victim"};
  test::WriteFileBytes(victim / L"7zxa.dll", "victim");
  {
    HeldFolder killed;
    ASSERT_EQ(killed.Create(root / L"TempInst-7"), static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_TRUE(ForceDirectories(root / L"TempInst-7\\Payload\\"));
    test::WriteFileBytes(root / L"TempInst-7\\7zxa.dll", "library");
    test::WriteFileBytes(root / L"TempInst-7\\Payload\\0", "staged");
  }  // the killed run's hold is gone with it
  HeldFolder running;
  ASSERT_EQ(running.Create(root / L"TempInst-8"), static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_TRUE(test::MakeLinuxLink(ExcludeTrailingDelimiter(victim.Path()), root / L"TempInst-9"));
  const std::wstring savedTempDir = TempDir;
  TempDir = root / L"TempInst\\";
  ASSERT_TRUE(ForceDirectories(TempDir));

  EXPECT_EQ(RemoveLeftoverTempDirs(root.Path()), 1);
  EXPECT_FALSE(test::DirExists(root / L"TempInst-7"));
  EXPECT_TRUE(test::DirExists(root / L"TempInst-8"));
  EXPECT_TRUE(test::DirExists(TempDir));
  EXPECT_EQ(test::ReadFileBytes(victim / L"7zxa.dll"), "victim");
  TempDir = savedTempDir;
  EXPECT_TRUE(test::RemoveLinuxLink(root / L"TempInst-9"));
}

}  // namespace
}  // namespace tandu
