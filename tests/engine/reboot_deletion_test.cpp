#include "engine/reboot_deletion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pending_operations.h"
#include "sysutil/registry.h"
#include "saved_globals.h"
#include "test_support.h"

namespace tandu {
namespace {

const wchar_t kRunOnce[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

bool Contains(const std::vector<std::wstring>& list, const std::wstring& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// The pending-operations list refuses, as it does for a user without rights to it.
BOOL WINAPI RefuseQueue(LPCWSTR, LPCWSTR, DWORD) {
  SetLastError(ERROR_ACCESS_DENIED);
  return FALSE;
}

class RebootDeletionTest : public ::testing::Test {
 protected:
  // The body runs before the members are destroyed, so the collected names are still there.
  ~RebootDeletionTest() override {
    RegKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, kRunOnce, KEY_SET_VALUE) != ERROR_SUCCESS) return;
    for (const std::wstring& name : runOnceValues_) key.DeleteValue(name);
  }
  // Reads a value this test may have written; it is deleted when the test ends.
  std::wstring RunOnceValue(const std::wstring& name) {
    // Noted before the value is read, so it is deleted whatever the test then makes of it.
    runOnceValues_.push_back(name);
    return ReadRegString(HKEY_LOCAL_MACHINE, kRunOnce, name);
  }

  test::ScratchDir dir_{L"tandu-reboot"};
  // Must stay below dir_, since members are initialised in the order of declaration and this one
  // takes its path.
  test::PendingCleanup pending_{dir_.Path()};
  std::vector<std::wstring> runOnceValues_;
  test::SavedGlobals<RebootDeletionCalls> calls_{RebootDeletionServices};  // a test may refuse the queue
};

// Numbering starts at 2: the first backup has no number, and the next is "Extension.dll.(2).bak".
// Each case has its own folder, so names from one do not count as taken in the next.
TEST_F(RebootDeletionTest, BackupTakesTheFirstFreeName) {
  const struct {
    std::vector<std::wstring> taken;
    std::wstring expected;
  } cases[] = {
      {{}, L"Extension.dll.bak"},
      {{L"Extension.dll.bak"}, L"Extension.dll.(2).bak"},
      {{L"Extension.dll.bak", L"Extension.dll.(2).bak"}, L"Extension.dll.(3).bak"},
  };
  for (const auto& c : cases) {
    test::ScratchDir dir;
    for (const std::wstring& name : c.taken) test::WriteFileBytes(dir / name, "older");
    test::WriteFileBytes(dir / L"Extension.dll", "current");
    EXPECT_EQ(RenameToBackup(dir / L"Extension.dll", false), dir / c.expected);
    EXPECT_FALSE(test::FileExists(dir / L"Extension.dll"));
    EXPECT_EQ(test::ReadFileBytes(dir / c.expected), "current");
  }
}

// A folder blocks the name just as a file does, so the backup moves on to number 2.
TEST_F(RebootDeletionTest, BackupSkipsANameTakenByAFolder) {
  CreateDirectoryW((dir_ / L"a.dll.bak").c_str(), nullptr);
  test::WriteFileBytes(dir_ / L"a.dll", "x");
  EXPECT_EQ(RenameToBackup(dir_ / L"a.dll", false), dir_ / L"a.dll.(2).bak");
  EXPECT_TRUE(test::FileExists(dir_ / L"a.dll.(2).bak"));
}

TEST_F(RebootDeletionTest, BackupScheduledWhenAsked) {
  test::WriteFileBytes(dir_ / L"a.dll", "x");
  // The second argument asks for scheduling; the path returned must be the one that is queued.
  const std::wstring backup = RenameToBackup(dir_ / L"a.dll", true);
  EXPECT_TRUE(Contains(test::PendingDeletions(), backup));
}

TEST_F(RebootDeletionTest, FileAndFolderGoToThePendingList) {
  test::WriteFileBytes(dir_ / L"a.dll", "x");
  CreateDirectoryW((dir_ / L"sub").c_str(), nullptr);
  EXPECT_TRUE(DeleteOnReboot(dir_ / L"a.dll", true));
  // The second argument is true for a file and false for a folder.
  EXPECT_TRUE(DeleteOnReboot(dir_ / L"sub\\", false));
  const std::vector<std::wstring> pending = test::PendingDeletions();
  EXPECT_TRUE(Contains(pending, dir_ / L"a.dll"));
  EXPECT_TRUE(Contains(pending, dir_ / L"sub")) << "queued without the trailing delimiter";
  EXPECT_TRUE(test::FileExists(dir_ / L"a.dll")) << "nothing is deleted before the restart";
}

// Each call writes two RunOnce values, one that runs command.com and one that runs cmd, with the
// path quoted because it may hold spaces. The second call for the same file must not overwrite the
// first pair, so both of its names get "(2)".
TEST_F(RebootDeletionTest, RefusedListFallsBackToRunOnceForFiles) {
  RebootDeletionServices.queueDeletion = RefuseQueue;
  const std::wstring file = dir_ / L"Extension.dll.bak";
  test::WriteFileBytes(file, "x");

  EXPECT_TRUE(DeleteOnReboot(file, true));
  EXPECT_EQ(RunOnceValue(L"Extension.dll.bak_9x"), L"command.com /C del \"" + file + L"\"");
  EXPECT_EQ(RunOnceValue(L"Extension.dll.bak_NT"), L"cmd /C del \"" + file + L"\"");

  EXPECT_TRUE(DeleteOnReboot(file, true));
  EXPECT_EQ(RunOnceValue(L"Extension.dll.bak_(2)_9x"), L"command.com /C del \"" + file + L"\"");
  EXPECT_EQ(RunOnceValue(L"Extension.dll.bak_(2)_NT"), L"cmd /C del \"" + file + L"\"");
  EXPECT_FALSE(Contains(test::PendingDeletions(), file));
}

// The fallback takes existing files. A folder and a missing file give false and leave no value
// behind, which reads as an empty string.
TEST_F(RebootDeletionTest, RefusedListLeavesFoldersAndMissingFilesUnscheduled) {
  RebootDeletionServices.queueDeletion = RefuseQueue;
  CreateDirectoryW((dir_ / L"folder").c_str(), nullptr);
  EXPECT_FALSE(DeleteOnReboot(dir_ / L"folder", false));
  EXPECT_FALSE(DeleteOnReboot(dir_ / L"missing.dll", true));
  for (const wchar_t* name : {L"folder_9x", L"folder_NT", L"missing.dll_9x", L"missing.dll_NT"})
    EXPECT_EQ(RunOnceValue(name), L"") << test::Narrow(name);
}

TEST_F(RebootDeletionTest, MovableFileIsScheduledUnderItsBackupName) {
  const std::wstring file = dir_ / L"Extension.dll";
  test::WriteFileBytes(file, "x");
  // Delete sharing lets Windows rename the file while this handle is open, as with a library in
  // use that can still be moved.
  win::Handle open = test::OpenHeld(file, FILE_SHARE_READ | FILE_SHARE_DELETE);
  ASSERT_TRUE(open);
  EXPECT_TRUE(RenameAndDeleteOnReboot(file));
  open.Reset();
  EXPECT_FALSE(test::FileExists(file)) << "the name is free for the new file";
  EXPECT_TRUE(Contains(test::PendingDeletions(), file + L".bak"));
}

TEST_F(RebootDeletionTest, UnmovableFileIsScheduledUnderItsOwnName) {
  const std::wstring file = dir_ / L"Extension.dll";
  test::WriteFileBytes(file, "x");
  // Without delete sharing the rename is refused, so the file has to be queued under its present
  // name.
  win::Handle open = test::OpenHeld(file, FILE_SHARE_READ);
  ASSERT_TRUE(open);
  const bool scheduled = RenameAndDeleteOnReboot(file);
  const bool stillThere = test::FileExists(file);
  // Both results are taken while the file is held; the handle is closed before the checks.
  open.Reset();
  // The checks below mean something only if the rename really failed, so the test stops here
  // otherwise.
  ASSERT_TRUE(stillThere) << "the open file could not be moved";
  EXPECT_TRUE(scheduled);
  EXPECT_TRUE(Contains(test::PendingDeletions(), file));
  EXPECT_FALSE(Contains(test::PendingDeletions(), file + L".bak"));
}

// Operations queued by earlier runs (not this process) that name a file as the source or the
// target: every one of them is withdrawn before a new file is placed there; the others stay.
TEST_F(RebootDeletionTest, WithdrawingANameTakesBackEveryEarlierRunsOperationOnIt) {
  const std::wstring lumo = dir_ / L"Lumo.dll";
  const std::wstring other = dir_ / L"Other.dll";
  // As an earlier update with Lumo.dll held left them: its deletion and its replacement.
  ASSERT_TRUE(MoveFileExW(lumo.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
  ASSERT_TRUE(
      MoveFileExW((lumo + L".new").c_str(), lumo.c_str(), MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING));
  ASSERT_TRUE(MoveFileExW(other.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
  ASSERT_TRUE(MoveFileExW((lumo + L".new").c_str(), other.c_str(), MOVEFILE_DELAY_UNTIL_REBOOT));

  // Both names at once, as a copy action withdraws them.
  EXPECT_TRUE(WithdrawPendingOperationsNaming(std::vector<std::wstring>{lumo, lumo + L".new"}));

  EXPECT_EQ(test::PendingDeletionsUnder(dir_.Path()), std::vector<std::wstring>{other});
  RegKey key;
  ASSERT_EQ(key.Open(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager", KEY_QUERY_VALUE),
            ERROR_SUCCESS);
  DWORD type = 0;
  std::vector<BYTE> bytes;
  ASSERT_EQ(key.QueryValue(L"PendingFileRenameOperations", type, bytes), ERROR_SUCCESS);
  const std::wstring list(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
  EXPECT_EQ(list.find(L"Lumo.dll"), std::wstring::npos) << "no move from or to Lumo.dll is left";
}

// A move to the backup name that fails (nothing to move) queues no deletion of that name.
TEST_F(RebootDeletionTest, ABackupMoveThatFailsQueuesNothing) {
  const std::wstring missing = dir_ / L"Missing.dll";
  RenameToBackup(missing, true);
  EXPECT_TRUE(test::PendingDeletionsUnder(dir_.Path()).empty());
}

}  // namespace
}  // namespace tandu
