/*
 * Checks how version resources are read through two entry points: GetFileVersionString returns one
 * text, and ReadFileVersionInfo fills a record the caller owns. Libraries beside the test
 * executable supply known resources, while a missing file and a plain text file cover the cases
 * without one. FileFunctionText is tested apart from both, with type and subtype numbers, so no
 * library is needed for each combination.
 */
#include "sysutil/file_version.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace tandu {
namespace {

TEST(FileVersion, VersionTextOfEachLibrary) {
  EXPECT_EQ(GetFileVersionString(test::ExeDir() + L"sysutil_version_v1.dll"), L"1.2.0.15");
  EXPECT_EQ(GetFileVersionString(test::ExeDir() + L"sysutil_version_v2.dll"), L"1.2.0.16");
  EXPECT_EQ(GetFileVersionString(test::ExeDir() + L"missing.dll"), L"");
  EXPECT_EQ(GetFileVersionString(L""), L"");
}

TEST(FileVersion, EveryFieldOfALibrary) {
  TFileVersionInfo info;
  // Set beforehand so that the check on Comments below also proves that a reused record is
  // overwritten.
  info.Comments = L"stale";
  ReadFileVersionInfo(test::ExeDir() + L"sysutil_version_v1.dll", info);
  EXPECT_FALSE(info.FileType.empty());
  EXPECT_EQ(info.CompanyName, L"Tandu Test Company");
  EXPECT_EQ(info.FileDescription, L"Server fixture");
  EXPECT_EQ(info.FileVersion, L"1.2.0.15");
  EXPECT_EQ(info.InternalName, L"server_fixture");
  EXPECT_EQ(info.LegalCopyright, L"(c) Tandu tests");
  EXPECT_EQ(info.LegalTradeMarks, L"Tandu(tm)");
  EXPECT_EQ(info.OriginalFileName, L"server_fixture.dll");
  EXPECT_EQ(info.ProductName, L"Tandu");
  EXPECT_EQ(info.ProductVersion, L"4.5");
  EXPECT_EQ(info.Comments, L"Built by the tests");
  EXPECT_EQ(info.SpecialBuildStr, L"");
  EXPECT_EQ(info.PrivateBuildStr, L"test build");
  EXPECT_EQ(info.FileFunction, L"DLL");
  // Flags 0x1A under the mask 0x2F: pre-release and private build; "info inferred" is masked out.
  EXPECT_TRUE(info.PreRelease);
  // 0x1A & 0x2F leaves 0x0A, which is 0x02 for pre-release plus 0x08 for private build. The mask
  // lacks 0x10, the bit for inferred info.
  EXPECT_TRUE(info.PrivateBuild);
  EXPECT_FALSE(info.InfoInferred);
  EXPECT_FALSE(info.DebugBuild);
  EXPECT_FALSE(info.Patched);
  EXPECT_FALSE(info.SpecialBuild);
}

// Only the file version falls back to a later translation, so one record can combine strings of
// two translations.
TEST(FileVersion, FileVersionFoundUnderTheSecondTranslation) {
  const std::wstring file = test::ExeDir() + L"sysutil_version_second_translation.dll";
  EXPECT_EQ(GetFileVersionString(file), L"3.0.0.7");
  TFileVersionInfo info;
  ReadFileVersionInfo(file, info);
  EXPECT_EQ(info.CompanyName, L"Tandu Testfirma") << "the first translation's strings";
  EXPECT_EQ(info.FileVersion, L"3.0.0.7") << "through the fall-back";
  EXPECT_EQ(info.ProductName, L"") << "the second translation's other strings are not read";
}

TEST(FileVersion, TextFileHasOnlyItsTypeName) {
  test::ScratchDir dir;
  const std::wstring file = dir / L"notes.txt";
  test::WriteFileBytes(file, "plain text");
  TFileVersionInfo info;
  ReadFileVersionInfo(file, info);
  // The type name does not depend on a version resource, so it is filled for a file that exists
  // but has none.
  EXPECT_FALSE(info.FileType.empty());
  EXPECT_EQ(GetFileVersionString(file), L"");
  for (const std::wstring* field : {&info.CompanyName, &info.FileVersion, &info.ProductName, &info.FileFunction})
    EXPECT_EQ(*field, L"");
  EXPECT_FALSE(info.PreRelease || info.PrivateBuild || info.DebugBuild);
}

TEST(FileVersion, MissingFileGivesAnEmptyRecord) {
  TFileVersionInfo info;
  // A text and a flag are both set, so returning early on a missing file without clearing the
  // record would fail here.
  info.FileVersion = L"stale";
  info.DebugBuild = true;
  ReadFileVersionInfo(test::ExeDir() + L"missing.dll", info);
  EXPECT_EQ(info.FileType, L"");
  EXPECT_EQ(info.FileVersion, L"");
  EXPECT_FALSE(info.DebugBuild);
}

// The subtype matters for drivers (3), fonts (4) and virtual devices (5) only; type 2 gives "DLL"
// even with subtype 9. Type 5 prints it as eight hexadecimal digits, so 0x1A2B becomes 00001A2B.
TEST(FileVersion, FileFunctionByTypeAndSubtype) {
  const struct {
    DWORD type, subtype;
    const wchar_t* text;
  } cases[] = {
      {0, 5, L"Unknown"},
      {1, 0, L"Application"},
      {2, 9, L"DLL"},
      {3, 0, L"Unknown Driver"},
      {3, 1, L"Printer Driver"},
      {3, 8, L"InstallableDriver"},
      {3, 10, L"Communications Driver"},
      {3, 11, L""},
      {4, 0, L"Unknown Font"},
      {4, 3, L"Truetype Font"},
      {4, 4, L""},
      {5, 0x1A2Bu, L"Virtual Defice Identifier = 00001A2B"},
      {5, 0xFFFFFFFFu, L"Virtual Defice Identifier = FFFFFFFF"},
      {6, 0, L""},
      {7, 2, L"Static-link Library"},
      {8, 0, L""},
  };
  for (const auto& c : cases) EXPECT_EQ(FileFunctionText(c.type, c.subtype), c.text) << c.type << "/" << c.subtype;
}

}  // namespace
}  // namespace tandu
