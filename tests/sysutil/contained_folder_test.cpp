// Folders named by the user's own settings, worked in by the elevated setup only inside the
// user's profile: reached from it through plain folders, never through a link.
#include "sysutil/contained_folder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "sysutil/system_paths.h"
#include "test_support.h"

namespace tandu {
namespace {

using test::Narrow;

// Checks HoldFolderWithin and DeleteWithin against real folders, with profile_ as the root that
// nothing may leave. The fixture lays out a profile, a neighbour whose name merely begins like the
// profile's, and a folder elsewhere that a link inside the profile leads to. Each test passes
// paths into this layout, compares the handle or answer and often the last error, then looks on
// disk for what was made, kept or deleted.
class ContainedFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ForceDirectories(profile_ + L"Desktop\\Sub\\"));
    // With the delimiter cut off, "user\" becomes "userX\Desktop\", a path that a bare text
    // comparison with "user" would take for one inside the profile.
    ASSERT_TRUE(ForceDirectories(ExcludeTrailingDelimiter(profile_) + L"X\\Desktop\\"));
    ASSERT_TRUE(ForceDirectories(outside_ / L"Sub\\"));
    // Shares its name with the file the delete test removes, so a delete that went through the
    // link would hit this one.
    test::WriteFileBytes(outside_ / L"Tandu.lnk", "planted");
    ASSERT_TRUE(test::MakeLinuxLink(ExcludeTrailingDelimiter(outside_.Path()), profile_ + L"Linked"));
  }
  // Runs before the members are destroyed, so the link is gone by the time the scratch folders'
  // destructors run.
  void TearDown() override { EXPECT_TRUE(test::RemoveLinuxLink(profile_ + L"Linked")); }

  test::ScratchDir home_{L"tandu-home"};
  // Built from home_, which must stay declared above it because members are initialised in that
  // order.
  std::wstring profile_ = home_ / L"user\\";
  test::ScratchDir outside_{L"tandu-elsewhere"};
};

TEST_F(ContainedFolderTest, HoldsOnlyAFolderReachedFromTheRootThroughPlainFolders) {
  std::wstring forward = profile_ + L"Desktop";
  for (wchar_t& c : forward) c = c == L'\\' ? L'/' : c;
  const std::wstring outside = ExcludeTrailingDelimiter(outside_.Path());
  const struct {
    std::wstring folder;
    DWORD error;  // ERROR_SUCCESS: held
  } cases[] = {
      {profile_ + L"Desktop", ERROR_SUCCESS},
      {profile_ + L"Desktop\\Sub\\", ERROR_SUCCESS},
      {profile_ + L"Desktop\\..\\Desktop", ERROR_SUCCESS},
      {forward, ERROR_SUCCESS},
      {profile_, ERROR_SUCCESS},
      {outside, ERROR_BAD_PATHNAME},
      {profile_ + L"..\\..\\" + FileNamePart(outside), ERROR_BAD_PATHNAME},
      {ExcludeTrailingDelimiter(profile_) + L"X\\Desktop", ERROR_BAD_PATHNAME},  // a longer name, not below
      {L"\\\\?\\" + profile_ + L"Desktop", ERROR_BAD_PATHNAME},
      {L"\\\\.\\" + profile_ + L"Desktop", ERROR_BAD_PATHNAME},
      {L"Desktop", ERROR_BAD_PATHNAME},
      {profile_ + L"Linked", ERROR_REPARSE_TAG_MISMATCH},
      {profile_ + L"Linked\\Sub", ERROR_REPARSE_TAG_MISMATCH},
      {profile_ + L"Missing", ERROR_FILE_NOT_FOUND},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.folder));
    // Cleared so that a code left by the case before cannot pass for this one's.
    SetLastError(ERROR_SUCCESS);
    const win::Handle held = HoldFolderWithin(c.folder, profile_);
    EXPECT_EQ(static_cast<bool>(held), c.error == ERROR_SUCCESS);
    if (c.error != ERROR_SUCCESS) {
      EXPECT_EQ(GetLastError(), c.error);
    }
  }
  EXPECT_FALSE(test::DirExists(profile_ + L"Missing"));
}

// While it is held, the folder cannot be renamed away to put a link at its name. (Windows refuses
// to rename a folder above it too while it is open; Wine allows that.)
TEST_F(ContainedFolderTest, TheHeldFolderCannotBeRenamed) {
  const win::Handle held = HoldFolderWithin(profile_ + L"Desktop\\Sub", profile_);
  ASSERT_TRUE(held);
  EXPECT_FALSE(MoveFileExW((profile_ + L"Desktop\\Sub").c_str(), (profile_ + L"Away").c_str(), 0));
  // Sub is empty, so only the open handle stands in the way of removing it.
  EXPECT_FALSE(RemoveDirectoryW((profile_ + L"Desktop\\Sub").c_str()));
  EXPECT_TRUE(test::DirExists(profile_ + L"Desktop\\Sub"));
}

TEST_F(ContainedFolderTest, MakesMissingFoldersOnlyBelowPlainFolders) {
  // Both Programs and Tandu are missing here. The returned handle closes with this statement, so
  // the next check sees folders that outlast the hold.
  EXPECT_TRUE(HoldFolderWithin(profile_ + L"Programs\\Tandu", profile_, MissingFolders::kMake));
  EXPECT_TRUE(test::DirExists(profile_ + L"Programs\\Tandu"));

  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(HoldFolderWithin(profile_ + L"Linked\\Tandu", profile_, MissingFolders::kMake));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_REPARSE_TAG_MISMATCH));
  EXPECT_FALSE(HoldFolderWithin(outside_ / L"Tandu", profile_, MissingFolders::kMake));
  // One check covers both refusals, since Linked\Tandu and the direct path name the same folder.
  EXPECT_FALSE(test::DirExists(outside_ / L"Tandu"));
}

TEST_F(ContainedFolderTest, DeletesOneNameInsideAndNothingThroughALink) {
  test::WriteFileBytes(profile_ + L"Desktop\\Tandu.lnk", "own");
  EXPECT_TRUE(DeleteWithin(profile_ + L"Desktop", L"Tandu.lnk", profile_));
  EXPECT_FALSE(test::FileExists(profile_ + L"Desktop\\Tandu.lnk"));
  // The folder still qualifies but the name is gone, so a repeated delete fails with the file's
  // own error.
  EXPECT_FALSE(DeleteWithin(profile_ + L"Desktop", L"Tandu.lnk", profile_));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  EXPECT_FALSE(DeleteWithin(profile_ + L"Linked", L"Tandu.lnk", profile_));
  EXPECT_FALSE(DeleteWithin(outside_.Path(), L"Tandu.lnk", profile_));
  EXPECT_FALSE(DeleteWithin(profile_ + L"Desktop", L"..\\..\\..\\Tandu.lnk", profile_));
  EXPECT_EQ(test::ReadFileBytes(outside_ / L"Tandu.lnk"), "planted");
}

}  // namespace
}  // namespace tandu
