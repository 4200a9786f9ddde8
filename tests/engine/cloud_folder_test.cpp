/*
 * Runs TrustedCloudFolder and DeleteInCloudFolder against real folders on disk. The fixture builds
 * a profile with a plain folder and a link that leads to a second scratch folder outside it. One
 * test compares the path returned for each spelling, the other checks which files survive a
 * deletion.
 */
#include "engine/cloud_folder.h"

#include <gtest/gtest.h>

#include "sysutil/system_paths.h"
#include "test_support.h"

namespace tandu {
namespace {

using test::Narrow;

class CloudFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ForceDirectories(profile_ + L"Tandu\\"));
    ASSERT_TRUE(ForceDirectories(outside_.Path()));
    test::WriteFileBytes(outside_ / L"desktop.ini", "not the user's");
    ASSERT_TRUE(test::MakeLinuxLink(ExcludeTrailingDelimiter(outside_.Path()), profile_ + L"Linked"));
  }
  // Runs before the scratch folders are destroyed, so the link is gone by the time home_ goes.
  void TearDown() override { EXPECT_TRUE(test::RemoveLinuxLink(profile_ + L"Linked")); }

  test::ScratchDir home_{L"tandu-profile"};
  // Built from home_, so it must stay declared after it.
  std::wstring profile_ = home_ / L"user\\";
  test::ScratchDir outside_{L"tandu-system"};
};

// The folder the value names is trusted only inside the profile and through no link; every other
// form gives "" (nothing there is ever deleted).
TEST_F(CloudFolderTest, OnlyAPlainFolderInsideTheProfileIsTrusted) {
  const std::wstring system = ExcludeTrailingDelimiter(outside_.Path());
  std::wstring forward = profile_ + L"Tandu";
  for (wchar_t& c : forward) c = c == L'\\' ? L'/' : c;
  // An accepted value comes back in one form, with backslashes and one at the end. The two ".."
  // after profile_ climb past "user" and home_ to the folder above.
  const struct {
    std::wstring value;
    std::wstring trusted;
  } cases[] = {
      {profile_ + L"Tandu", profile_ + L"Tandu\\"},
      {profile_ + L"Tandu\\", profile_ + L"Tandu\\"},
      {forward, profile_ + L"Tandu\\"},
      {profile_ + L"Tandu\\..\\Tandu", profile_ + L"Tandu\\"},
      {system, L""},
      {L"C:\\windows\\system32", L""},
      {profile_ + L"..\\..\\" + FileNamePart(system), L""},
      {profile_ + L"Linked", L""},
      {profile_ + L"Linked\\", L""},
      {L"\\\\?\\" + profile_ + L"Tandu", L""},
      {L"\\\\.\\" + profile_ + L"Tandu", L""},
      {L"\\\\server\\share\\Tandu", L""},
      {ExcludeTrailingDelimiter(profile_), L""},
      {profile_ + L"Missing", L""},
      {L"", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.value));
    EXPECT_EQ(TrustedCloudFolder(c.value, profile_), c.trusted);
  }
}

TEST_F(CloudFolderTest, DeletesInTheTrustedFolderOnlyAndNeverThroughALink) {
  test::WriteFileBytes(profile_ + L"Tandu\\desktop.ini", "the client's");
  EXPECT_TRUE(DeleteInCloudFolder(profile_ + L"Tandu", L"desktop.ini", profile_));
  EXPECT_FALSE(test::FileExists(profile_ + L"Tandu\\desktop.ini"));

  // The link's target does hold a desktop.ini, so false here means refusal, not a missing file.
  EXPECT_FALSE(DeleteInCloudFolder(profile_ + L"Linked", L"desktop.ini", profile_));
  EXPECT_FALSE(DeleteInCloudFolder(profile_ + L"Tandu", L"..\\..\\..\\desktop.ini", profile_));
  EXPECT_EQ(test::ReadFileBytes(outside_ / L"desktop.ini"), "not the user's");
}

}  // namespace
}  // namespace tandu
