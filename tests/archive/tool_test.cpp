// tandu-archive as a person or a script uses it: output, files written, exit codes.
#include "archive_fixture.h"
#include "test_support.h"
#include "tool_runner.h"

#include <gtest/gtest.h>

namespace tandu::test {
namespace {

using ToolTest = ToolRunner;

// Runs list, test and extract on prepared archives, sound, encrypted, damaged and hostile, and
// checks what a caller sees: item lines in out, progress and errors in err, the exit code and the
// files written. Failures are held in tables of arguments and expected text that a loop passes to
// Run one by one. Extraction goes to folders under the test's own dir, so files that must not
// appear can be looked for there. Some tables are followed by a run with the right password, to
// show that the archive itself is readable.
TEST_F(ToolTest, ListPrintsOneTabSeparatedLinePerItem) {
  ASSERT_EQ(0, Run(L"list " + Quoted(Fixture(L"solid_lzma2.7z")))) << err;
  int lines = 0;
  // Counting line ends also catches a name printed with a raw line break, which would add a line.
  for (char c : out) lines += c == '\n';
  EXPECT_EQ(kItemCount, lines);
  EXPECT_NE(std::string::npos, out.find("docs\\readme.txt\t13\t")) << out;
  EXPECT_NE(std::string::npos, out.find(Narrow(kUnicode) + "\t")) << out;
  // A folder is listed with a trailing backslash and with 0 in both columns after its name.
  EXPECT_NE(std::string::npos, out.find("emptydir\\\t0\t0\t")) << out;
  EXPECT_NE(std::string::npos, err.find("13 items"));
}

TEST_F(ToolTest, ExtractsItemsByPathOrIndexUnderANewName) {
  // The item is found although the letter case differs. With --new-name it lands directly in x,
  // not in x\docs.
  ASSERT_EQ(0, Run(L"extract " + Quoted(Fixture(L"nonsolid_lzma.7z")) + L" -o " + Quoted(dir / L"x") +
                   L" DOCS\\README.TXT --new-name renamed.txt"))
      << err;
  EXPECT_EQ(ReadFileBytes(TreeFile(kReadme)), ReadFileBytes(dir / L"x\\renamed.txt"));
  EXPECT_NE(std::string::npos, err.find("Extracting")) << err;

  ASSERT_EQ(0, Run(L"extract " + Quoted(Fixture(L"nonsolid_lzma.7z")) + L" -o " + Quoted(dir / L"all") + L" --no-path"))
      << err;
  // Stored as docs\guide\chapter1\intro.txt; --no-path drops the folders, so the file sits
  // directly in all.
  EXPECT_EQ(ReadFileBytes(TreeFile(kIntro)), ReadFileBytes(dir / L"all\\intro.txt"));
}

TEST_F(ToolTest, FailuresPrintTheComponentsMessageAndExitNonZero) {
  // Exit code 1 stands for a failed operation, 2 for a command line the tool cannot act on. The
  // text may appear anywhere in err.
  struct Case {
    std::wstring args;
    int exitCode;
    const char* text;
  } cases[] = {
      {L"list " + Quoted(dir / L"missing.7z"), 1, "error: File not found (code 1)"},
      {L"test " + Quoted(Fixture(L"encrypted.7z")) + L" --password wrong", 1, "error: Wrong password (code 17)"},
      {L"extract " + Quoted(Fixture(L"solid_lzma2.7z")) + L" -o " + Quoted(dir / L"y") + L" 99", 1,
       "error: No such item (code 23): 99\n"},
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
  // The same archive passes with the right password, so the failure in the table comes from the
  // password and not from the data.
  EXPECT_EQ(0, Run(L"test " + Quoted(Fixture(L"encrypted.7z")) + L" --password tandu-secret")) << err;
}

// Each way an archive or a selection fails has its own message, naming the file or the item;
// an extraction that fails on its password writes nothing.
TEST_F(ToolTest, EachFailureNamesItsCause) {
  // A complete zip file without entries, just its end record of 4 + 18 = 22 bytes: a real archive,
  // but of another format.
  WriteFileBytes(dir / L"empty.zip", std::string("PK\x05\x06", 4) + std::string(18, '\0'));
  WriteFileBytes(dir / L"garbage.7z", "no archive at all");
  // The path exists but is a folder, which has to be reported as no archive, not as a missing
  // file.
  ASSERT_TRUE(::CreateDirectoryW((dir / L"folder.7z").c_str(), nullptr));
  const std::wstring encrypted = Quoted(Fixture(L"encrypted.7z"));
  // Left unquoted because the expected messages contain the bare path as well. With its headers
  // encrypted no item name can be read, so the errors name the archive; for encrypted.7z they name
  // the item.
  const std::wstring headers = Fixture(L"encrypted_headers.7z");
  struct Case {
    std::wstring args;
    std::string text;
  } cases[] = {
      {L"list " + Quoted(dir / L"empty.zip"), "error: Not a 7z archive (code 22): " + Narrow(dir / L"empty.zip")},
      {L"list " + Quoted(dir / L"garbage.7z"), "error: Not a 7z archive (code 22): " + Narrow(dir / L"garbage.7z")},
      {L"test " + Quoted(dir / L"folder.7z"), "error: Not a 7z archive (code 22): " + Narrow(dir / L"folder.7z")},
      {L"list " + Quoted(Fixture(L"split.7z.002")),
       "error: Not a 7z archive (code 22): " + Narrow(Fixture(L"split.7z.002")) +
           "\nnote: " + Narrow(Fixture(L"split.7z.002")) +
           " is a later volume of a set; name its first volume: " + Narrow(Fixture(L"split.7z.001")) + "\n"},
      {L"list " + Quoted(dir / L"missing.7z"), "error: File not found (code 1): " + Narrow(dir / L"missing.7z")},
      {L"list " + Quoted(headers), "error: Encrypted: a password is needed (code 24): " + Narrow(headers)},
      {L"list " + Quoted(headers) + L" --password wrong", "error: Wrong password (code 17): " + Narrow(headers)},
      {L"test " + encrypted, "error: Encrypted: a password is needed (code 24): docs\\readme.txt\n"},
      {L"extract " + encrypted + L" -o " + Quoted(dir / L"out"),
       "error: Encrypted: a password is needed (code 24): bin\\app.dat\n"},
      {L"extract " + encrypted + L" -o " + Quoted(dir / L"out") + L" --password wrong docs",
       "error: Wrong password (code 17): docs\\guide\\chapter1\\intro.txt\n"},
      {L"extract " + Quoted(Fixture(L"solid_lzma2.7z")) + L" -o " + Quoted(dir / L"out") + L" docs\\missing.txt",
       "error: No such item (code 23): docs\\missing.txt\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.args));
    EXPECT_EQ(1, Run(c.args));
    EXPECT_NE(std::string::npos, err.find(c.text)) << err;
    // Checked after each case, as they share dir. The output folder itself must not be created
    // when the password or the selection fails.
    EXPECT_FALSE(DirExists(dir / L"out") || FileExists(dir / L"out"));
  }
}

// A folder item stands for its contents, and every item of a solid archive is named as it is
// tested or extracted.
TEST_F(ToolTest, AFolderItemExtractsItsContentsAndEveryItemIsNamed) {
  // The selection differs from the stored docs in letter case and ends in a forward slash, and
  // still has to match the folder.
  ASSERT_EQ(0, Run(L"extract " + Quoted(Fixture(L"solid_lzma2.7z")) + L" -o " + Quoted(dir / L"x") + L" DOCS/")) << err;
  EXPECT_EQ(ReadFileBytes(TreeFile(kReadme)), ReadFileBytes(dir / L"x\\docs\\readme.txt"));
  EXPECT_EQ(ReadFileBytes(TreeFile(kIntro)), ReadFileBytes(dir / L"x\\docs\\guide\\chapter1\\intro.txt"));
  // bin was not selected, so it must not be created.
  EXPECT_FALSE(DirExists(dir / L"x\\bin"));
  const struct {
    const wchar_t* command;
    const char* line;
  } runs[] = {{L"test ", "\nTesting "}, {L"extract ", "\nExtracting "}};
  for (const auto& run : runs) {
    SCOPED_TRACE(Narrow(run.command));
    // Comparing with a std::wstring compares the characters; two plain pointers would be compared
    // by address. extract needs an output folder, test takes none.
    const std::wstring output = run.command == std::wstring(L"test ") ? L"" : L" -o " + Quoted(dir / L"all");
    ASSERT_EQ(0, Run(run.command + Quoted(Fixture(L"solid_lzma2.7z")) + output)) << err;
    // The added line end lets the first line match as well, since the searched text starts with
    // one to count words at the start of a line only.
    const std::string lines = "\n" + err;
    int named = 0;
    for (size_t at = lines.find(run.line); at != std::string::npos; at = lines.find(run.line, at + 1)) ++named;
    EXPECT_EQ(kItemCount, named) << err;
  }
}

TEST_F(ToolTest, RefusedAndDamagedArchivesExitNonZeroWithTheirMessage) {
  struct Case {
    std::wstring args;
    const char* text;
  } cases[] = {
      {L"extract " + Quoted(Fixture(L"hostile\\dotdot_slash.7z")) + L" -o " + Quoted(dir / L"x"),
       "error: Unsafe path refused (code 12)"},
      {L"extract " + Quoted(Fixture(L"hostile\\device_nul_ext.7z")) + L" -o " + Quoted(dir / L"x") + L" --overwrite",
       "error: Reserved or invalid file name (code 13)"},
      {L"test " + Quoted(Fixture(L"damaged\\headers_padding.7z")), "error: Headers Error (code 14)"},
      {L"test " + Quoted(Fixture(L"damaged\\appended.7z")), "error: Data after the end of archive (code 16)"},
      {L"list " + Quoted(Fixture(L"encrypted_headers.7z")) + L" --password wrong", "error: Wrong password (code 17)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.args));
    EXPECT_EQ(1, Run(c.args));
    EXPECT_NE(std::string::npos, err.find(c.text)) << err;
    // A refused or damaged archive must not also be reported as good, for a reader who looks at
    // the text and not at the exit code.
    EXPECT_EQ(std::string::npos, err.find("Everything is Ok")) << err;
  }
  // Extraction goes to dir\x, so a path that climbs one level would put its file here.
  EXPECT_FALSE(FileExists(dir / L"evil.txt"));
  EXPECT_EQ(0, Run(L"list " + Quoted(Fixture(L"encrypted_headers.7z")) + L" --password tandu-secret")) << err;
}

TEST_F(ToolTest, ControlCharactersInNamesArePrintedAsCodes) {
  // The cast matters where char is signed: the UTF-8 byte 0xE2 would be -30 there and count as a
  // control character.
  auto expectNoControls = [](const std::string& text) {
    for (char c : text) EXPECT_TRUE(c == '\n' || c == '\t' || static_cast<unsigned char>(c) >= 0x20) << text;
    EXPECT_EQ(std::string::npos, text.find("\xE2\x80\xAE")) << text;  // U+202E
  };
  const std::wstring archive = Quoted(Fixture(L"hostile\\control_chars.7z"));
  EXPECT_EQ(1, Run(L"extract " + archive + L" -o " + Quoted(dir / L"x")));
  // A raw carriage return would send the terminal back to the start of the line, where "Everything
  // is Ok.txt" would overwrite the error.
  EXPECT_NE(std::string::npos, err.find("error: Reserved or invalid file name (code 13): " +
                                        Narrow(dir / L"x\\x<U+000D>Everything is Ok.txt\n")))
      << err;
  EXPECT_NE(std::string::npos, err.find("tab<U+0009>here.txt\n")) << err;
  // This name is extracted, not refused, but shown with the code. Printed raw, the override would
  // reverse what follows and show rtl + txt.exe as rtlexe.txt.
  EXPECT_NE(std::string::npos, err.find("Extracting " + Narrow(dir / L"x\\rtl<U+202E>txt.exe (7 bytes)\n"))) << err;
  expectNoControls(out);
  expectNoControls(err);

  ASSERT_EQ(0, Run(L"list " + archive)) << err;
  EXPECT_EQ(0u, out.find("x<U+000D>Everything is Ok.txt\t")) << out;
  // A raw tab inside the name would look like the end of the first column.
  EXPECT_NE(std::string::npos, out.find("\ntab<U+0009>here.txt\t")) << out;
  EXPECT_NE(std::string::npos, out.find("\nrtl<U+202E>txt.exe\t")) << out;
  int lines = 0;
  for (char c : out) lines += c == '\n';
  EXPECT_EQ(3, lines) << out;
  expectNoControls(out);

  // Text from the command line is outside text as well.
  EXPECT_EQ(2, Run(L"list " + archive + L" --bad\x1b[2Joption"));
  // Just the escape character becomes a code. Without it [2J is ordinary text, while the full
  // sequence would clear the screen.
  EXPECT_NE(std::string::npos, err.find("unknown option: --bad<U+001B>[2Joption")) << err;
  expectNoControls(err);
}

// Every character that reorders text on a terminal: the Arabic letter mark, the left-to-right
// and right-to-left marks, embeddings, overrides and isolates, and their ends.
TEST_F(ToolTest, EveryDirectionMarkIsPrintedAsItsCode) {
  const wchar_t marks[] = {0x061C, 0x200E, 0x200F, 0x202A, 0x202B, 0x202C,
                           0x202D, 0x202E, 0x2066, 0x2067, 0x2068, 0x2069};
  std::wstring option = L"--bad";
  std::string shown = "--bad";
  for (wchar_t mark : marks) {
    // The x after each mark keeps neighbouring codes apart, so a mark that is dropped or printed
    // raw breaks the match at its own place.
    option += std::wstring(1, mark) + L"x";
    // "<U+061C>x" is 9 characters plus the terminating zero, so 12 are enough; %04X supplies the
    // leading zero.
    char code[12];
    snprintf(code, sizeof code, "<U+%04X>x", static_cast<unsigned>(mark));
    shown += code;
  }
  EXPECT_EQ(2, Run(L"list " + Quoted(Fixture(L"solid_lzma2.7z")) + L" " + option));
  EXPECT_NE(std::string::npos, err.find("unknown option: " + shown + "\n")) << err;
}

TEST_F(ToolTest, EmptyOutputFolderIsTheCurrentFolder) {
  CreateDirectoryW((dir / L"cwd").c_str(), nullptr);
  wchar_t previous[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, previous);
  SetCurrentDirectoryW((dir / L"cwd").c_str());
  // The code is stored and checked after the old current folder is restored, because the setting
  // holds for the whole process. The quoted empty string reaches the tool as an argument of its
  // own.
  const int code = Run(L"extract " + Quoted(Fixture(L"hostile\\mixed.7z")) + L" -o \"\"");
  SetCurrentDirectoryW(previous);
  EXPECT_EQ(1, code);
  EXPECT_NE(std::string::npos, err.find("error: Unsafe path refused (code 12): " + Narrow(dir / L"cwd\\..\\evil.txt")))
      << err;
  // The harmless item is still written, although the run fails over the other one.
  EXPECT_EQ("item 0\n", ReadFileBytes(dir / L"cwd\\good.txt"));
  EXPECT_FALSE(FileExists(dir / L"evil.txt"));
}

TEST_F(ToolTest, ListPrintsTimesAsStored) {
  ASSERT_EQ(0, Run(L"list " + Quoted(Fixture(L"nonsolid_lzma.7z")))) << err;
  WIN32_FILE_ATTRIBUTE_DATA data;
  // The expected time comes from the source file on disk, so this holds as long as the tree file
  // keeps the write time stored in the archive.
  ASSERT_TRUE(GetFileAttributesExW(TreeFile(kReadme).c_str(), GetFileExInfoStandard, &data));
  FILETIME local;
  SYSTEMTIME st;
  ASSERT_TRUE(FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) && FileTimeToSystemTime(&local, &st));
  // FILETIME counts 100 ns steps in two 32-bit halves. SYSTEMTIME stops at milliseconds, so the
  // seven digits come from the remainder by 10,000,000: a remainder of 50 prints as .0000050.
  const uint64_t ticks = (static_cast<uint64_t>(local.dwHighDateTime) << 32) | local.dwLowDateTime;
  char expected[48];
  snprintf(expected, sizeof expected, "\t%04u-%02u-%02u %02u:%02u:%02u.%07u\n", st.wYear, st.wMonth, st.wDay, st.wHour,
           st.wMinute, st.wSecond, static_cast<unsigned>(ticks % 10000000u));
  const size_t line = out.find("docs\\readme.txt\t");
  ASSERT_NE(std::string::npos, line) << out;
  // The + 1 keeps the line end, which expected has too: a line from 10 with its end at 50 gives 41
  // characters.
  const std::string text = out.substr(line, out.find('\n', line) + 1 - line);
  const std::string tail = expected;
  // The sizes are unsigned, so a shorter text would make the subtraction below wrap round.
  ASSERT_GT(text.size(), tail.size());
  EXPECT_EQ(tail, text.substr(text.size() - tail.size())) << text;
}

}  // namespace
}  // namespace tandu::test
