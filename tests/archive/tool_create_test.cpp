// tandu-archive add, sfx and unsfx as a script uses them: files written, what 7zz reads back,
// messages and exit codes.
#include "archive_fixture.h"
#include "test_support.h"
#include "tool_runner.h"
#include "unix_7zz.h"

#include <gtest/gtest.h>

namespace tandu::test {
namespace {

using ToolCreateTest = ToolRunner;

TEST_F(ToolCreateTest, AddsSplitsAndConvertsArchivesThat7zzReads) {
  const std::wstring tree = Quoted(Fixture(L"tree\\*.*"));
  const std::wstring root = L" --root " + Quoted(Fixture(L"tree"));
  ASSERT_EQ(0, Run(L"add " + Quoted(dir / L"a.7z") + L" -r --solid --level 9" + root + L" " + tree)) << err;
  EXPECT_NE(std::string::npos, err.find("Adding ")) << err;
  EXPECT_EQ(Narrow(dir / L"a.7z") + "\n", out);
  std::string listing;
  ASSERT_EQ(0, Run7zz("l -slt " + ShellQuoted(dir / L"a.7z"), listing)) << listing;
  EXPECT_NE(std::string::npos, listing.find("Solid = +")) << listing;
  EXPECT_NE(std::string::npos, listing.find("Path = bin/app.dat")) << listing;

  ASSERT_EQ(0, Run(L"add " + Quoted(dir / L"v.7z") + L" -r --level 0 --volume 1m" + root + L" " + tree)) << err;
  EXPECT_NE(std::string::npos, out.find("v.7z.004")) << out;
  ASSERT_EQ(0, Run7zz("t " + ShellQuoted(dir / L"v.7z.001"), listing)) << listing;
  ASSERT_EQ(0, Run(L"list " + Quoted(dir / L"v.7z.001"))) << err;
  EXPECT_NE(std::string::npos, err.find("13 items")) << err;

  ASSERT_EQ(0, Run(L"sfx " + Quoted(dir / L"a.7z") + L" " + Quoted(Fixture(L"stub.exe")))) << err;
  EXPECT_EQ(ReadFileBytes(Fixture(L"stub.exe")) + ReadFileBytes(dir / L"a.7z"), ReadFileBytes(dir / L"a.exe"));
  ::MoveFileW((dir / L"a.7z").c_str(), (dir / L"original.7z").c_str());
  ASSERT_EQ(0, Run(L"unsfx " + Quoted(dir / L"a.exe"))) << err;
  EXPECT_EQ(ReadFileBytes(dir / L"original.7z"), ReadFileBytes(dir / L"a.7z"));
}

TEST_F(ToolCreateTest, SelfExtractingOutputRaisesTheVolumeSizeToTheStub) {
  ASSERT_EQ(0, Run(L"add " + Quoted(dir / L"s.7z") + L" --volume 1000 --sfx " + Quoted(Fixture(L"stub.exe")) + L" " +
                   Quoted(TreeFile(kBigFile))))
      << err;
  EXPECT_NE(std::string::npos, err.find("volume size raised to")) << err;
  EXPECT_TRUE(FileExists(dir / L"s.exe"));
  EXPECT_TRUE(FileExists(dir / L"s.exe.002"));
  ASSERT_EQ(0, Run(L"test " + Quoted(dir / L"s.exe"))) << err;
}

TEST_F(ToolCreateTest, FailuresPrintTheComponentsMessageAndExitNonZero) {
  WriteFileBytes(dir / L"taken.exe", "x");
  struct Case {
    std::wstring args;
    int exitCode;
    const char* text;
  } cases[] = {
      {L"add " + Quoted(dir / L"n.7z") + L" " + Quoted(dir / L"missing.txt"), 1, "error: No files to add (code 10)"},
      {L"add " + Quoted(dir / L"taken.7z") + L" --sfx " + Quoted(Fixture(L"stub.exe")) + L" " +
           Quoted(TreeFile(kReadme)),
       1, "error: Could not create SFX (code 9)"},
      {L"add " + Quoted(dir / L"m.7z") + L" --sfx " + Quoted(dir / L"none.sfx") + L" " + Quoted(TreeFile(kReadme)), 1,
       "stub is missing or empty"},
      {L"sfx " + Quoted(dir / L"q.7z") + L" " + Quoted(dir / L"none.sfx"), 1, "SFXModule error ( Not found ) (code 8)"},
      {L"unsfx " + Quoted(Fixture(L"nonsolid_lzma.7z")), 1, "File is not an 7z SFX archive (code 7)"},
      {L"add " + Quoted(dir / L"l.7z") + L" --level 4 x", 2, "--level takes 0, 3, 5, 7 or 9"},
      {L"add " + Quoted(dir / L"p.7z") + L" --encrypt-names x", 2, "--encrypt-names needs --password"},
      {L"add " + Quoted(dir / L"w.7z") + L" --volume 3x x", 2, "--volume takes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.args));
    EXPECT_EQ(c.exitCode, Run(c.args));
    EXPECT_NE(std::string::npos, err.find(c.text)) << err;
  }
  EXPECT_FALSE(FileExists(dir / L"n.7z"));
}

}  // namespace
}  // namespace tandu::test
