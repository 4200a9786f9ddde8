// The location page's checks. Drive types Wine has (the fixed C:, a missing letter) and real
// folders come from the system; a network drive and exact free-space figures come through
// DriveServices.
#include "wizard/install_location.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "sysutil/drives.h"
#include "sysutil/system_paths.h"
#include "test_support.h"

using namespace tandu;
using tandu::test::Narrow;

namespace {

// A free drive letter: no root there.
std::wstring MissingDriveRoot() {
  const DWORD used = GetLogicalDrives();
  for (int i = 25; i >= 3; --i) {
    if (!(used & (1u << i))) return std::wstring(1, static_cast<wchar_t>(L'A' + i)) + L":\\";
  }
  return {};
}

// Replaces the system's answers for one test and records which folders were asked about.
class FakeDrives : public ::testing::Test {
 protected:
  void TearDown() override { DriveServices = saved_; }
  void Use(unsigned (*type)(const std::wstring&), bool (*free)(const std::wstring&, uint64_t&)) {
    DriveServices = {type ? type : saved_.driveType, free ? free : saved_.freeBytes};
  }
  static inline int64_t freeBytes = 0;
  static inline std::vector<std::wstring> asked;
  static bool FakeFree(const std::wstring& dir, uint64_t& bytes) {
    asked.push_back(dir);
    if (freeBytes < 0) return false;
    bytes = static_cast<uint64_t>(freeBytes);
    return true;
  }
  DriveCalls saved_ = DriveServices;
};

TEST(IsHardDrivePath, OnlyFixedDrivesByTheirRoot) {
  ASSERT_EQ(DriveTypeOfRoot(L"C:\\"), static_cast<unsigned>(DRIVE_FIXED));
  const std::wstring missing = MissingDriveRoot();
  ASSERT_FALSE(missing.empty());
  struct Case {
    std::wstring path;
    bool expected;
  };
  const Case cases[] = {
      {L"C:\\Program Files (x86)\\Tandu\\", true},
      {L"c:\\program files\\tandu\\", true},  // the letter in lower case
      {L"C:\\", true},
      {L"C:\\Not\\There\\Yet\\Tandu\\", true},  // the drive decides, not the folder
      {missing + L"Tandu\\", false},            // no such drive
      {L"\\\\server\\share\\Tandu\\", false},   // UNC
      {L"\\\\?\\C:\\Tandu\\", false},
      {L"", false},
      {L"1:\\Tandu\\", false},
      {L"\u00C4:\\Tandu\\", false},  // a letter, but not A to Z
      {L"C:Tandu\\", false},         // relative to C:'s current folder
      {L"C:.\\Tandu\\", false},      // no backslash after the colon (Wine answers "C:." as fixed)
      {L"C:/Tandu\\", false},        // a slash after the colon (Wine answers "C:/" as fixed)
      {L"Cats\\Tandu\\", false},     // relative to the current folder
      {L"C", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsHardDrivePath(c.path), c.expected) << Narrow(c.path);
}

TEST_F(FakeDrives, DriveTypesAcceptedAndRefused) {
  static unsigned type = 0;
  static std::wstring root;
  Use(
      [](const std::wstring& r) {
        root = r;
        return type;
      },
      nullptr);
  const struct {
    unsigned type;
    bool expected;
  } cases[] = {
      {DRIVE_FIXED, true},  {DRIVE_RAMDISK, true},    {DRIVE_REMOTE, false},  // network drive
      {DRIVE_CDROM, false}, {DRIVE_REMOVABLE, false}, {DRIVE_UNKNOWN, false}, {DRIVE_NO_ROOT_DIR, false},
  };
  for (const auto& c : cases) {
    type = c.type;
    EXPECT_EQ(IsHardDrivePath(L"n:\\Apps\\Tandu\\"), c.expected) << c.type;
    EXPECT_EQ(Narrow(root), "n:\\") << "asked about the root as typed";
  }
}

TEST_F(FakeDrives, EnoughSpaceIsMoreThanFiftyMebibytes) {
  Use(nullptr, FakeFree);
  const struct {
    int64_t free;
    bool expected;
  } cases[] = {
      {52428800, false},                                                     // exactly 50 MiB
      {52428801, true},  {0, false}, {int64_t{1} << 40, true}, {-1, false},  // the system cannot tell
  };
  for (const auto& c : cases) {
    freeBytes = c.free;
    EXPECT_EQ(HasEnoughSpace(L"C:\\Apps\\Tandu\\"), c.expected) << c.free;
    EXPECT_EQ(GetFreeSpace(L"C:\\Apps\\Tandu\\"), c.free);
  }
}

TEST_F(FakeDrives, AFolderThatDoesNotExistYetAsksItsDriveRoot) {
  test::ScratchDir dir(L"location");
  Use(nullptr, FakeFree);
  freeBytes = 123456789;
  asked.clear();
  GetFreeSpace(dir.Path());
  GetFreeSpace(dir / L"Not\\There\\Tandu\\");
  GetFreeSpace(L"q:\\Tandu\\");
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0], dir.Path());
  EXPECT_EQ(Narrow(asked[1]), Narrow(dir.Path().substr(0, 3)));
  EXPECT_EQ(Narrow(asked[2]), "q:\\");
}

TEST(GetFreeSpace, TheSystemAnswersForRealFoldersAndNotForMissingDrives) {
  test::ScratchDir dir(L"location");
  EXPECT_GT(GetFreeSpace(dir.Path()), 0);
  EXPECT_GT(GetFreeSpace(dir / L"Not\\There\\Tandu\\"), 0);
  EXPECT_TRUE(HasEnoughSpace(dir / L"Not\\There\\Tandu\\")) << "this machine has more than 50 MiB free";
  EXPECT_EQ(GetFreeSpace(MissingDriveRoot() + L"Tandu\\"), -1);
  EXPECT_FALSE(HasEnoughSpace(MissingDriveRoot() + L"Tandu\\"));
}

}  // namespace
