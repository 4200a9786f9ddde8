// What is inside a folder, reached through the folder's handle: listed even while the folder is
// held without delete sharing, and a link at a name is never followed.
#include "sysutil/folder_entries.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "sysutil/held_folder.h"
#include "test_support.h"

using namespace tandu;
using tandu::test::Narrow;

namespace {

// A held folder with a file, a folder and links in it to a file and a folder outside and to
// nothing.
class FolderEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(held_.Create(dir_), static_cast<DWORD>(ERROR_SUCCESS));
    folder_ = held_.Duplicate();
    ASSERT_TRUE(folder_);
    tandu::test::WriteFileBytes(dir_ + L"\\file", "file");
    ASSERT_TRUE(CreateDirectoryW((dir_ + L"\\folder").c_str(), nullptr));
    tandu::test::WriteFileBytes(scratch_ / L"victim.txt", "victim");
    ASSERT_TRUE(CreateDirectoryW((scratch_ / L"victim").c_str(), nullptr));
    ASSERT_TRUE(tandu::test::MakeLinuxLink(scratch_ / L"victim.txt", dir_ + L"\\fileLink"));
    ASSERT_TRUE(tandu::test::MakeLinuxLink(scratch_ / L"victim", dir_ + L"\\folderLink"));
    // A link that leads nowhere: its target goes once it is made.
    ASSERT_TRUE(CreateDirectoryW((scratch_ / L"gone").c_str(), nullptr));
    ASSERT_TRUE(tandu::test::MakeLinuxLink(scratch_ / L"gone", dir_ + L"\\danglingLink"));
    ASSERT_TRUE(RemoveDirectoryW((scratch_ / L"gone").c_str()));
  }
  void TearDown() override {
    folder_.Reset();
    held_.Release();
  }

  tandu::test::ScratchDir scratch_;
  const std::wstring dir_ = scratch_ / L"TempInst";
  HeldFolder held_;
  win::Handle folder_;
};

// Wine lists neither a link to a file nor one that leads nowhere as a link (the first as the file,
// the second not at all).
TEST_F(FolderEntries, AreListedThroughTheHoldWithLinksShownAsLinks) {
  std::map<std::string, bool> listed;  // name -> shown as a link
  ASSERT_TRUE(ForEachEntryOf(folder_.Get(), [&](const std::wstring& name, DWORD attributes) {
    listed[Narrow(name)] = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  }));
  for (const auto& [name, link] : {std::pair{"file", false}, {"folder", false}, {"folderLink", true}}) {
    ASSERT_EQ(listed.count(name), 1u) << name;
    EXPECT_EQ(listed[name], link) << name;
  }
  EXPECT_FALSE(listed.count("."));
  EXPECT_FALSE(listed.count(".."));
}

TEST_F(FolderEntries, ALinkIsNeverOpenedAndANewNameMustBeFree) {
  struct Case {
    const wchar_t* name;
    bool isFolder;
    bool opens;  // as an existing entry
  };
  const Case cases[] = {{L"file", false, true},       {L"folder", true, true},         {L"fileLink", false, false},
                        {L"folderLink", true, false}, {L"danglingLink", false, false}, {L"danglingLink", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.name));
    for (EntryOpen how : {EntryOpen::kExisting, EntryOpen::kNewOrOpen}) {
      win::Handle entry;
      const DWORD error = OpenEntry(folder_.Get(), c.name, c.isFolder, how, GENERIC_READ, FILE_SHARE_READ, entry);
      EXPECT_EQ(error == ERROR_SUCCESS, c.opens) << error;
      EXPECT_EQ(static_cast<bool>(entry), c.opens);
    }
  }
  for (const wchar_t* name : {L"file", L"folder", L"fileLink", L"folderLink", L"danglingLink"}) {
    for (bool isFolder : {false, true}) {
      win::Handle created;
      EXPECT_NE(OpenEntry(folder_.Get(), name, isFolder, EntryOpen::kNew, GENERIC_WRITE, 0, created),
                static_cast<DWORD>(ERROR_SUCCESS))
          << Narrow(name);
      EXPECT_FALSE(created);
    }
  }
  EXPECT_EQ(tandu::test::ReadFileBytes(scratch_ / L"victim.txt"), "victim");
  EXPECT_FALSE(tandu::test::DirExists(scratch_ / L"gone"));
  win::Handle fresh;
  ASSERT_EQ(OpenEntry(folder_.Get(), L"new", false, EntryOpen::kNew, GENERIC_WRITE, 0, fresh),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_TRUE(tandu::test::FileExists(dir_ + L"\\new"));
}

// What a link leads to is never deleted (Wine, which opens only that, keeps the link instead).
TEST_F(FolderEntries, DeletingNeverReachesWhatALinkLeadsTo) {
  for (const wchar_t* name : {L"file", L"folder"}) EXPECT_TRUE(DeleteEntry(folder_.Get(), name)) << Narrow(name);
  for (const wchar_t* name : {L"fileLink", L"folderLink", L"danglingLink"}) DeleteEntry(folder_.Get(), name);
  EXPECT_FALSE(tandu::test::FileExists(dir_ + L"\\file"));
  EXPECT_FALSE(tandu::test::DirExists(dir_ + L"\\folder"));
  EXPECT_EQ(tandu::test::ReadFileBytes(scratch_ / L"victim.txt"), "victim");
  EXPECT_TRUE(tandu::test::DirExists(scratch_ / L"victim"));
  EXPECT_FALSE(DeleteEntry(folder_.Get(), L"missing"));
}

TEST_F(FolderEntries, AFileIsRenamedIntoTheFolderOverWhatHoldsTheName) {
  win::Handle file;
  ASSERT_EQ(OpenEntry(folder_.Get(), L"part", false, EntryOpen::kNew, GENERIC_WRITE | DELETE, 0, file),
            static_cast<DWORD>(ERROR_SUCCESS));
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file.Get(), "new", 3, &written, nullptr));
  EXPECT_TRUE(RenameIntoFolder(file.Get(), folder_.Get(), L"file"));
  file.Reset();
  EXPECT_EQ(tandu::test::ReadFileBytes(dir_ + L"\\file"), "new");
  EXPECT_FALSE(tandu::test::FileExists(dir_ + L"\\part"));
}

// One name, never a path: a name with a backslash reaches nothing below the folder or beside it,
// to open, make or delete.
TEST_F(FolderEntries, ANameWithABackslashReachesNothing) {
  tandu::test::WriteFileBytes(dir_ + L"\\folder\\inner", "inner");
  for (const wchar_t* name : {L"folder\\inner", L"..\\victim.txt", L"..\\planted", L"folder\\planted"}) {
    SCOPED_TRACE(Narrow(name));
    for (EntryOpen how : {EntryOpen::kExisting, EntryOpen::kNew, EntryOpen::kNewOrOpen}) {
      win::Handle entry;
      EXPECT_EQ(OpenEntry(folder_.Get(), name, false, how, GENERIC_READ | GENERIC_WRITE, 0, entry),
                static_cast<DWORD>(ERROR_INVALID_NAME));
      EXPECT_FALSE(entry);
    }
    EXPECT_FALSE(DeleteEntry(folder_.Get(), name));
  }
  EXPECT_EQ(tandu::test::ReadFileBytes(dir_ + L"\\folder\\inner"), "inner");
  EXPECT_EQ(tandu::test::ReadFileBytes(scratch_ / L"victim.txt"), "victim");
  EXPECT_FALSE(tandu::test::FileExists(scratch_ / L"planted"));
  EXPECT_FALSE(tandu::test::FileExists(dir_ + L"\\folder\\planted"));
}

// A listing the system refuses (the handle is no folder's) is a failure, never an empty folder.
TEST_F(FolderEntries, AListingThatFailsIsNotComplete) {
  win::Handle file;
  ASSERT_EQ(OpenEntry(folder_.Get(), L"file", false, EntryOpen::kExisting, GENERIC_READ, FILE_SHARE_READ, file),
            static_cast<DWORD>(ERROR_SUCCESS));
  int visited = 0;
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(ForEachEntryOf(file.Get(), [&](const std::wstring&, DWORD) { ++visited; }));
  EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(visited, 0);
}

}  // namespace
