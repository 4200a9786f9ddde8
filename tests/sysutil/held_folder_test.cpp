// The elevated setup's own folder and library file: once held, nobody can rename, delete or
// replace them, and a link is never taken for them.
#include "sysutil/held_folder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "sysutil/system_paths.h"
#include "test_support.h"

using namespace tandu;
using tandu::test::Narrow;

namespace {

TEST(HeldFolder, CannotBeRenamedOrDeletedUntilRemovedThroughTheHold) {
  tandu::test::ScratchDir scratch;
  const std::wstring dir = scratch / L"parent\\TempInst";
  HeldFolder folder;
  ASSERT_EQ(folder.Create(dir + L"\\"), static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_TRUE(folder.Held());

  // What the user's program did to the unheld folder: rename it away, delete it, rename the
  // folder above it.
  EXPECT_FALSE(MoveFileExW(dir.c_str(), (scratch / L"parent\\away").c_str(), 0));
  EXPECT_FALSE(RemoveDirectoryW(dir.c_str()));
  EXPECT_TRUE(DirectoryExists(dir));
  // The setup still works inside it: files come and go, and are moved out.
  tandu::test::WriteFileBytes(dir + L"\\a", "a");
  EXPECT_TRUE(MoveFileExW((dir + L"\\a").c_str(), (scratch / L"a").c_str(), 0));

  EXPECT_TRUE(folder.RemoveAndRelease());
  EXPECT_FALSE(folder.Held());
  EXPECT_FALSE(tandu::test::DirExists(dir));
}

TEST(HeldFolder, RefusesANameThatIsTakenAndNeverFollowsALink) {
  tandu::test::ScratchDir scratch;
  const std::wstring target = scratch / L"elsewhere";
  ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
  tandu::test::WriteFileBytes(target + L"\\keep.txt", "keep");
  ASSERT_TRUE(tandu::test::MakeLinuxLink(target, scratch / L"link"));
  tandu::test::WriteFileBytes(scratch / L"file", "file");
  ASSERT_TRUE(CreateDirectoryW((scratch / L"folder").c_str(), nullptr));

  for (const wchar_t* name : {L"link", L"file", L"folder"}) {
    SCOPED_TRACE(Narrow(name));
    HeldFolder folder;
    EXPECT_EQ(folder.Create(scratch / name), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(folder.Held());
    EXPECT_FALSE(folder.RemoveAndRelease());
  }
  EXPECT_EQ(tandu::test::ReadFileBytes(target + L"\\keep.txt"), "keep");
}

TEST(HeldFolder, ALinkIsToldApartFromAFolderOfTheAdministrators) {
  tandu::test::ScratchDir scratch;
  const std::wstring target = scratch / L"target";
  ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
  ASSERT_TRUE(tandu::test::MakeLinuxLink(target, scratch / L"link"));
  EXPECT_TRUE(IsLinkedPath(scratch / L"link"));
  EXPECT_TRUE(IsLinkedPath(scratch / L"link\\"));
  EXPECT_FALSE(IsLinkedPath(target));
  win::Handle handle(CreateFileW(target.c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  ASSERT_TRUE(handle);
  EXPECT_FALSE(IsReparsePoint(handle.Get()));
  EXPECT_TRUE(IsOwnedByAdministrators(handle.Get()));
}

// A link put at the name between the folder's creation and its hold, opened as the hold opens
// it: refused by its name even where the handle does not show it (Wine opens the link's target).
TEST(HeldFolder, AFolderOpenedThroughALinkIsNeverTakenForOurs) {
  tandu::test::ScratchDir scratch;
  const std::wstring target = scratch / L"target";
  ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
  ASSERT_TRUE(tandu::test::MakeLinuxLink(target, scratch / L"link"));
  for (const std::wstring& path : {scratch / L"link", target}) {
    win::Handle opened(CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | READ_CONTROL | SYNCHRONIZE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    ASSERT_TRUE(opened) << Narrow(path);
    EXPECT_EQ(CheckOwnFolder(opened.Get(), path),
              static_cast<DWORD>(path == target ? ERROR_SUCCESS : ERROR_REPARSE_TAG_MISMATCH))
        << Narrow(path);
  }
}

// The folder to work through: a link at its name is refused by the name, where the opened handle
// does not show it (Wine opens what a host link leads to); the folder it leads to opens.
TEST(HeldFolder, TheFolderToWorkThroughIsNeverALink) {
  tandu::test::ScratchDir scratch;
  const std::wstring target = scratch / L"target";
  ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
  ASSERT_TRUE(tandu::test::MakeLinuxLink(target, scratch / L"link"));
  const struct {
    std::wstring path;
    bool isLink;
  } cases[] = {{target, false}, {scratch / L"link", true}, {scratch / L"link\\", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.path));
    const win::Handle opened = OpenFolderNoLink(c.path);
    const DWORD error = opened ? static_cast<DWORD>(ERROR_SUCCESS) : GetLastError();
    EXPECT_EQ(error, static_cast<DWORD>(c.isLink ? ERROR_REPARSE_TAG_MISMATCH : ERROR_SUCCESS));
  }
}

// The library the setup loads: once compared, its file can be read and loaded, but neither
// written, nor renamed, nor replaced by another file until the lock goes.
TEST(FileLock, KeepsEveryoneFromChangingTheFile) {
  tandu::test::ScratchDir scratch;
  const std::wstring file = scratch / L"7zxa.dll";
  ASSERT_TRUE(CopyFileW((GetSystemDir() + L"\\version.dll").c_str(), file.c_str(), FALSE));
  tandu::test::WriteFileBytes(scratch / L"planted.dll", "planted");
  {
    win::Handle lock;
    ASSERT_EQ(OpenFileLocked(file, lock), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_TRUE(tandu::test::OpenHeld(file, FILE_SHARE_READ)) << "reading stays possible";
    win::Handle writer(CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(writer);
    EXPECT_FALSE(MoveFileExW((scratch / L"planted.dll").c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_FALSE(MoveFileExW(file.c_str(), (scratch / L"away.dll").c_str(), 0));
    EXPECT_FALSE(DeleteFileW(file.c_str()));
    win::Library loaded(LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    EXPECT_TRUE(loaded) << "loading the held file is still possible";
  }
  EXPECT_TRUE(MoveFileExW((scratch / L"planted.dll").c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING));
}

TEST(FileLock, RefusesAMissingFile) {
  tandu::test::ScratchDir scratch;
  win::Handle lock;
  EXPECT_EQ(OpenFileLocked(scratch / L"missing.dll", lock), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(lock);
}

}  // namespace
