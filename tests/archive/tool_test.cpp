// tandu-archive as a person or a script uses it: output, files written, exit codes.
#include "archive_fixture.h"
#include "test_support.h"
#include "tool_runner.h"

#include <gtest/gtest.h>

namespace tandu::test {
namespace {

using ToolTest = ToolRunner;

TEST_F(ToolTest, ListPrintsOneTabSeparatedLinePerItem) {
  ASSERT_EQ(0, Run(L"list " + Quoted(Fixture(L"solid_lzma2.7z")))) << err;
  int lines = 0;
  for (char c : out) lines += c == '\n';
  EXPECT_EQ(kItemCount, lines);
  EXPECT_NE(std::string::npos, out.find("docs\\readme.txt\t13\t")) << out;
  EXPECT_NE(std::string::npos, out.find(Narrow(kUnicode) + "\t")) << out;
  EXPECT_NE(std::string::npos, out.find("emptydir\\\t0\t0\t")) << out;
  EXPECT_NE(std::string::npos, err.find("13 items"));
}

TEST_F(ToolTest, ExtractsItemsByPathOrIndexUnderANewName) {
  ASSERT_EQ(0, Run(L"extract " + Quoted(Fixture(L"nonsolid_lzma.7z")) + L" -o " + Quoted(dir / L"x") +
                   L" DOCS\\README.TXT --new-name renamed.txt"))
      << err;
  EXPECT_EQ(ReadFileBytes(TreeFile(kReadme)), ReadFileBytes(dir / L"x\\renamed.txt"));
  EXPECT_NE(std::string::npos, err.find("Extracting")) << err;

  ASSERT_EQ(0, Run(L"extract " + Quoted(Fixture(L"nonsolid_lzma.7z")) + L" -o " + Quoted(dir / L"all") +
                   L" --no-path"))
      << err;
  EXPECT_EQ(ReadFileBytes(TreeFile(kIntro)), ReadFileBytes(dir / L"all\\intro.txt"));
}

TEST_F(ToolTest, FailuresPrintTheComponentsMessageAndExitNonZero) {
  struct Case {
    std::wstring args;
    int exitCode;
    const char* text;
  } cases[] = {
      {L"list " + Quoted(dir / L"missing.7z"), 1, "error: File not found (code 1)"},
      {L"test " + Quoted(Fixture(L"encrypted.7z")) + L" --password wrong", 1, "error: Data Error (code 2)"},
      {L"extract " + Quoted(Fixture(L"solid_lzma2.7z")) + L" -o " + Quoted(dir / L"y") + L" 99", 1,
       "error: Index out of Range (code 5)"},
      {L"list " + Quoted(Fixture(L"solid_lzma2.7z")) + L" --lib " + Quoted(dir / L"none.dll"), 1,
       "Could not load CreateObject function"},
      {L"extract " + Quoted(Fixture(L"solid_lzma2.7z")), 2, "extract needs -o DIR"},
      {L"frobnicate x", 2, "unknown command"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.args));
    EXPECT_EQ(c.exitCode, Run(c.args));
    EXPECT_NE(std::string::npos, err.find(c.text)) << err;
  }
  EXPECT_EQ(0, Run(L"test " + Quoted(Fixture(L"encrypted.7z")) + L" --password tandu-secret")) << err;
}

}  // namespace
}  // namespace tandu::test
