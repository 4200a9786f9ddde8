// tandu-archive add, sfx and unsfx as a script uses them: files written, what 7zz reads back,
// messages and exit codes.
#include "archive_fixture.h"
#include "test_support.h"
#include "tool_runner.h"
#include "unix_7zz.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace tandu::test {
namespace {

using ToolCreateTest = ToolRunner;

// Drives add, sfx and unsfx through Run and checks each result by exit code, by the text captured
// in out and err, and by the files left in dir. Archives are also handed to 7zz through the Unix
// shell, so a second program confirms that they can be read. Within a test the runs build on each
// other: an archive written by one step is listed, split, updated or converted by a later one,
// which is why ASSERT guards the steps that others need. Failure cases also check what was left on
// disk, in one test by comparing FolderContents maps from before and after.
TEST_F(ToolCreateTest, AddsSplitsAndConvertsArchivesThat7zzReads) {
  const std::wstring tree = Quoted(Fixture(L"tree\\*.*"));
  const std::wstring root = L" --root " + Quoted(Fixture(L"tree"));
  ASSERT_EQ(0, Run(L"add " + Quoted(dir / L"a.7z") + L" -r --solid --level 9" + root + L" " + tree)) << err;
  EXPECT_NE(std::string::npos, err.find("Adding ")) << err;
  // Standard output holds just the archive's path and a line end, so a script can take it as the
  // result; progress such as "Adding " goes to err.
  EXPECT_EQ(Narrow(dir / L"a.7z") + "\n", out);
  std::string listing;
  ASSERT_EQ(0, Run7zz("l -slt " + ShellQuoted(dir / L"a.7z"), listing)) << listing;
  EXPECT_NE(std::string::npos, listing.find("Solid = +")) << listing;
  // 7zz runs on the Linux side and therefore shows the stored path with forward slashes.
  EXPECT_NE(std::string::npos, listing.find("Path = bin/app.dat")) << listing;

  // Level 0 stores without compressing, so the archive is about as large as the tree and must pass
  // three full 1m volumes for v.7z.004 to appear.
  ASSERT_EQ(0, Run(L"add " + Quoted(dir / L"v.7z") + L" -r --level 0 --volume 1m" + root + L" " + tree)) << err;
  EXPECT_NE(std::string::npos, out.find("v.7z.004")) << out;
  ASSERT_EQ(0, Run7zz("t " + ShellQuoted(dir / L"v.7z.001"), listing)) << listing;
  ASSERT_EQ(0, Run(L"list " + Quoted(dir / L"v.7z.001"))) << err;
  EXPECT_NE(std::string::npos, err.find("13 items")) << err;

  ASSERT_EQ(0, Run(L"sfx " + Quoted(dir / L"a.7z") + L" " + Quoted(Fixture(L"stub.exe")))) << err;
  // The output takes the archive's name with .exe, and is the stub's bytes followed by the
  // archive's, both unchanged.
  EXPECT_EQ(ReadFileBytes(Fixture(L"stub.exe")) + ReadFileBytes(dir / L"a.7z"), ReadFileBytes(dir / L"a.exe"));
  ::MoveFileW((dir / L"a.7z").c_str(), (dir / L"original.7z").c_str());
  // unsfx writes a.7z again; the first one was moved to original.7z beforehand, so the comparison
  // is between two separate files.
  ASSERT_EQ(0, Run(L"unsfx " + Quoted(dir / L"a.exe"))) << err;
  EXPECT_EQ(ReadFileBytes(dir / L"original.7z"), ReadFileBytes(dir / L"a.7z"));
}

TEST_F(ToolCreateTest, SelfExtractingOutputRaisesTheVolumeSizeToTheStub) {
  ASSERT_EQ(0, Run(L"add " + Quoted(dir / L"s.7z") + L" --volume 1000 --sfx " + Quoted(Fixture(L"stub.exe")) + L" " +
                   Quoted(TreeFile(kBigFile))))
      << err;
  // 1000 bytes cannot hold the stub, which has to fit whole in the first volume, so the tool
  // raises the size and says so instead of failing.
  EXPECT_NE(std::string::npos, err.find("volume size raised to")) << err;
  EXPECT_TRUE(FileExists(dir / L"s.exe"));
  // The executable itself is the first volume, so numbering goes on at .002 and there is no .001.
  EXPECT_TRUE(FileExists(dir / L"s.exe.002"));
  ASSERT_EQ(0, Run(L"test " + Quoted(dir / L"s.exe"))) << err;
}

// Links made from the Linux side, which Wine shows as reparse points: one to a folder outside
// the root, two to the root itself, one to a sub-folder.
TEST_F(ToolCreateTest, LinksInAScannedFolderAreSkippedWithANote) {
  // CreateDirectoryW makes one level at a time, so root has to come before root\sub.
  for (const wchar_t* folder : {L"outside", L"root", L"root\\sub"})
    ASSERT_TRUE(::CreateDirectoryW((dir / folder).c_str(), nullptr));
  WriteFileBytes(dir / L"outside\\secret.txt", "not to be stored");
  WriteFileBytes(dir / L"root\\a.txt", "a");
  WriteFileBytes(dir / L"root\\sub\\b.txt", "b");
  std::string output;
  // A link's target is resolved from the folder the link is in: sub/up points to root, as self
  // does, and following either would never end. Following twin would store b.txt a second time,
  // and following out would store secret.txt.
  ASSERT_EQ(0, RunUnixShell("cd " + ShellQuoted(dir / L"root") +
                                " && ln -s ../outside out && ln -s . self && ln -s .. sub/up && ln -s sub twin",
                            output))
      << output;
  // Stops here if the link does not carry the reparse point attribute, since the expectations
  // below are about links that do.
  ASSERT_TRUE(::GetFileAttributesW((dir / L"root\\self").c_str()) & FILE_ATTRIBUTE_REPARSE_POINT);

  const DWORD started = ::GetTickCount();
  ASSERT_EQ(0, Run(L"add " + Quoted(dir / L"l.7z") + L" -r --root " + Quoted(dir / L"root") + L" " +
                   Quoted(dir / L"root\\*.*")))
      << err;
  EXPECT_LT(::GetTickCount() - started, 30000u);
  // The expected text runs to the line end, so each link needs a note with exactly its own path.
  // The run still exits with 0, as a skipped link is not an error.
  for (const wchar_t* link : {L"out", L"self", L"sub\\up", L"twin"})
    EXPECT_NE(std::string::npos,
              err.find("note: Link skipped, not followed (code 18): " + Narrow(dir / L"root\\" + link) + "\n"))
        << Narrow(link) << err;
  EXPECT_EQ(std::string::npos, err.find("error")) << err;

  ASSERT_EQ(0, Run7zz("l -slt " + ShellQuoted(dir / L"l.7z"), output)) << output;
  std::vector<std::string> paths;
  for (size_t at = output.find("\nPath = "); at != std::string::npos; at = output.find("\nPath = ", at + 1)) {
    // "\nPath = " is 8 characters long, so the value starts at at + 8. For "\nPath = sub\n" found
    // at 0, start is 8, the next line end is at 11 and the path is the 3 characters between.
    const size_t start = at + 8;
    paths.push_back(output.substr(start, output.find('\n', start) - start));
  }
  // Erasing from an empty vector would be undefined behaviour, so a listing without paths ends the
  // test here.
  ASSERT_FALSE(paths.empty()) << output;
  paths.erase(paths.begin());  // the archive itself
  // Sorting has to wait until the archive's own entry is gone, because that entry is recognised by
  // being first.
  std::sort(paths.begin(), paths.end());
  // The whole list is compared, so anything reached through a link would show up as an extra path.
  EXPECT_EQ((std::vector<std::string>{"a.txt", "sub", "sub/b.txt"}), paths) << output;
}

// A set written over an earlier, longer set of the same name: the earlier set's later volumes
// go, or the tool says which one it could not remove.
TEST_F(ToolCreateTest, WritingASetRemovesTheEarlierSetsLaterVolumes) {
  std::string data(9000, '\0');
  // The i / 13 term keeps the pattern from repeating every 251 bytes: byte 0 is 0, but byte 251 is
  // 19. A volume that is missing or out of order therefore changes the extracted data.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 7919 + i / 13) % 251);
  WriteFileBytes(dir / L"data.bin", data);
  // x\.. is dir itself, so the item is stored as plain data.bin. The string ends after --volume,
  // and each run appends its size.
  const std::wstring add = L"add " + Quoted(dir / L"v.7z") + L" --level 0 --root " + Quoted(dir / L"x\\..") + L" " +
                           Quoted(dir / L"data.bin") + L" --volume ";
  ASSERT_EQ(0, Run(add + L"2k")) << err;
  // 9000 stored bytes fill four 2k volumes and part of a fifth, leaving .004 and .005 to become
  // leftovers when the next set is shorter.
  ASSERT_TRUE(FileExists(dir / L"v.7z.005"));
  ASSERT_FALSE(FileExists(dir / L"v.7z.006"));

  ASSERT_EQ(0, Run(add + L"4k")) << err;
  // At 4k the same data needs three volumes, and out names these in order, one to a line.
  EXPECT_EQ(Narrow(dir / L"v.7z.001") + "\n" + Narrow(dir / L"v.7z.002") + "\n" + Narrow(dir / L"v.7z.003") + "\n",
            out);
  EXPECT_FALSE(FileExists(dir / L"v.7z.004"));
  EXPECT_FALSE(FileExists(dir / L"v.7z.005"));
  ASSERT_EQ(0, Run(L"extract " + Quoted(dir / L"v.7z.001") + L" -o " + Quoted(dir / L"x"))) << err;
  EXPECT_EQ(data, ReadFileBytes(dir / L"x\\data.bin"));
  EXPECT_EQ(std::string::npos, err.find("note:")) << err;
  std::string output;
  EXPECT_EQ(0, Run7zz("t " + ShellQuoted(dir / L"v.7z.001"), output)) << output;

  // A later "volume" that cannot be deleted (a folder of that name).
  ASSERT_EQ(0, Run(add + L"2k")) << err;
  // The volume has to be deleted first to free its name for the folder; DeleteFileW does not
  // remove folders, so the tool cannot clear it away.
  ASSERT_TRUE(::DeleteFileW((dir / L"v.7z.005").c_str()));
  ASSERT_TRUE(::CreateDirectoryW((dir / L"v.7z.005").c_str(), nullptr));
  EXPECT_EQ(1, Run(add + L"4k"));
  EXPECT_NE(
      std::string::npos,
      err.find("error: Could not remove a volume of an earlier set (code 20): " + Narrow(dir / L"v.7z.005") + "\n"))
      << err;
  // The leftover that can be removed is gone even though the run fails over .005.
  EXPECT_FALSE(FileExists(dir / L"v.7z.004"));
}

// Every file of `folder` by name with its bytes (the tool's captured output left out).
std::map<std::wstring, std::string> FolderContents(const std::wstring& folder) {
  // Keyed by name, so two maps compare equal whatever order the system lists the files in.
  std::map<std::wstring, std::string> files;
  WIN32_FIND_DATAW data;
  // The pattern and the file names are appended directly, so folder must end in a backslash.
  HANDLE find = ::FindFirstFileW((folder + L"*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return files;
  // FindFirstFileW has already delivered an entry, so the body runs before the first
  // FindNextFileW. Sub-folders are not entered; they count as "<folder>", whatever they hold.
  do {
    const std::wstring name = data.cFileName;
    if (name != L"." && name != L".." && name != L"stdout.txt" && name != L"stderr.txt")
      files[name] = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "<folder>" : ReadFileBytes(folder + name);
  } while (::FindNextFileW(find, &data));
  ::FindClose(find);
  return files;
}

// A file that cannot be read while it is added: the update fails naming it and the system's
// reason, nothing of the new archive stays, and an earlier archive of the name is untouched.
TEST_F(ToolCreateTest, AFileThatCannotBeReadFailsTheUpdateAndLeavesTheFolderAsItWas) {
  std::string data(6000, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 7919 + i / 13) % 251);
  // The inputs in a folder of their own: the archives' folder is compared whole.
  ASSERT_TRUE(::CreateDirectoryW((dir / L"in").c_str(), nullptr));
  const std::wstring first = dir / L"in\\first.bin", locked = dir / L"in\\locked.bin";
  WriteFileBytes(first, data);
  WriteFileBytes(locked, data);
  const std::wstring root = L" --level 0 --root " + Quoted(dir / L"in");
  // Both earlier archives are made from first alone, before locked is held open, so these runs can
  // succeed.
  ASSERT_EQ(0, Run(L"add " + Quoted(dir / L"x.7z") + root + L" " + Quoted(first))) << err;
  ASSERT_EQ(0, Run(L"add " + Quoted(dir / L"v.7z") + root + L" --volume 2k " + Quoted(first))) << err;
  ASSERT_TRUE(FileExists(dir / L"v.7z.003"));
  // Taken after the earlier archives exist and before the failing runs, as the state each of those
  // must leave behind.
  const std::map<std::wstring, std::string> before = FolderContents(dir.Path());

  // Three kinds of output: a single archive that exists, a volume set that exists, and a
  // self-extracting file that does not exist yet.
  const std::wstring outputs[] = {
      L"add " + Quoted(dir / L"x.7z") + root,
      L"add " + Quoted(dir / L"v.7z") + root + L" --volume 2k",
      L"add " + Quoted(dir / L"s.7z") + root + L" --sfx " + Quoted(Fixture(L"stub.exe")),
  };
  // Held open without sharing, as another program holds a file it writes.
  const win::Handle held = win::OpenFileHandle(locked, GENERIC_READ, 0, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  // The handle lives until the test ends, so the file stays locked through all three runs.
  ASSERT_TRUE(held);
  for (const std::wstring& add : outputs) {
    SCOPED_TRACE(Narrow(add));
    EXPECT_EQ(1, Run(add + L" " + Quoted(first) + L" " + Quoted(locked)));
    EXPECT_NE(std::string::npos, err.find("error: Could not read file (code 21): " + Narrow(locked) + "\n")) << err;
    // 32 is ERROR_SHARING_VIOLATION, which Windows returns when another open handle does not share
    // the access asked for.
    EXPECT_NE(std::string::npos, err.find("(system error 32)")) << err;
    EXPECT_EQ("", out);
    // Comparing the whole map catches a changed archive, a missing volume and a leftover temporary
    // file alike.
    EXPECT_EQ(before, FolderContents(dir.Path()));
  }
}

// add onto an existing archive, plain and solid: new items join, an item stored under the same
// path (in another letter case) is replaced, the rest is kept; a file of the name that is no
// archive is refused and left as it was.
TEST_F(ToolCreateTest, AddOntoAnExistingArchiveUpdatesIt) {
  ASSERT_TRUE(::CreateDirectoryW((dir / L"in").c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryW((dir / L"in\\sub").c_str(), nullptr));
  WriteFileBytes(dir / L"in\\a.txt", "first a");
  WriteFileBytes(dir / L"in\\b.txt", "first b");
  WriteFileBytes(dir / L"in\\sub\\c.txt", "first c");
  const std::wstring root = L" --root " + Quoted(dir / L"in") + L" ";
  for (const wchar_t* solid : {L"", L" --solid"}) {
    SCOPED_TRACE(Narrow(solid));
    const std::wstring archive = Quoted(dir / L"u.7z");
    ::DeleteFileW((dir / L"u.7z").c_str());
    ASSERT_EQ(0, Run(L"add " + archive + solid + L" -r" + root + Quoted(dir / L"in\\*.*"))) << err;
    // Written to dir, not to in, and added with dir as root, so its stored path B.TXT differs from
    // the earlier b.txt in letter case alone.
    WriteFileBytes(dir / L"B.TXT", "second b");
    WriteFileBytes(dir / L"d.txt", "new d");
    ASSERT_EQ(0, Run(L"add " + archive + solid + L" --root " + Quoted(dir / L"x\\..") + L" " + Quoted(dir / L"B.TXT") +
                     L" " + Quoted(dir / L"d.txt")))
        << err;
    std::string listing;
    ASSERT_EQ(0, Run7zz("t " + ShellQuoted(dir / L"u.7z"), listing)) << listing;
    // The second pass extracts over the files of the first, hence --overwrite.
    ASSERT_EQ(0, Run(L"extract " + archive + L" -o " + Quoted(dir / L"x") + L" --overwrite")) << err;
    EXPECT_EQ("first a", ReadFileBytes(dir / L"x\\a.txt"));
    EXPECT_EQ("second b", ReadFileBytes(dir / L"x\\B.TXT"));
    EXPECT_EQ("first c", ReadFileBytes(dir / L"x\\sub\\c.txt"));
    EXPECT_EQ("new d", ReadFileBytes(dir / L"x\\d.txt"));
    ASSERT_EQ(0, Run(L"list " + archive)) << err;
    // Keeping b.txt beside B.TXT would make this 6.
    EXPECT_NE(std::string::npos, err.find("5 items")) << out;  // a, B, sub, sub\c, d
  }

  WriteFileBytes(dir / L"notes.7z", "a text, not an archive");
  EXPECT_EQ(1, Run(L"add " + Quoted(dir / L"notes.7z") + root + Quoted(dir / L"in\\a.txt")));
  EXPECT_NE(std::string::npos, err.find("Not a 7z archive")) << err;
  EXPECT_EQ("a text, not an archive", ReadFileBytes(dir / L"notes.7z"));
}

// Without --root the stored paths are relative to the current folder, as 7-Zip stores them.
TEST_F(ToolCreateTest, StoredPathsAreRelativeToTheCurrentFolderByDefault) {
  ASSERT_TRUE(::CreateDirectoryW((dir / L"sub").c_str(), nullptr));
  WriteFileBytes(dir / L"sub\\a.txt", "a");
  wchar_t before[MAX_PATH * 2];
  ASSERT_NE(0u, ::GetCurrentDirectoryW(ARRAYSIZE(before), before));
  ASSERT_TRUE(::SetCurrentDirectoryW(dir.Path().c_str()));
  // The current folder belongs to the whole process, so the code is kept and asserted after the
  // old folder is back; a failing ASSERT here would leave later tests in dir.
  const int code = Run(L"add r.7z sub\\a.txt");
  ::SetCurrentDirectoryW(before);
  ASSERT_EQ(0, code) << err;
  std::string listing;
  ASSERT_EQ(0, Run7zz("l -slt " + ShellQuoted(dir / L"r.7z"), listing)) << listing;
  EXPECT_NE(std::string::npos, listing.find("\nPath = sub/a.txt\n")) << listing;
}

TEST_F(ToolCreateTest, FailuresPrintTheComponentsMessageAndExitNonZero) {
  WriteFileBytes(dir / L"taken.exe", "x");
  // Exit code 1 stands for work that failed, 2 for a command line that was refused. The text is
  // searched for within err, so entries ending in a line end also fix where the message stops.
  struct Case {
    std::wstring args;
    int exitCode;
    std::string text;
  } cases[] = {
      {L"add " + Quoted(dir / L"n.7z") + L" " + Quoted(dir / L"missing.txt"), 1,
       "error: no such file: " + Narrow(dir / L"missing.txt") + "\n"},
      {L"add " + Quoted(dir / L"n.7z") + L" " + Quoted(dir / L"nowhere\\*.*"), 1,
       "error: no such folder: " + Narrow(dir / L"nowhere\\") + "\n"},
      {L"add " + Quoted(dir / L"n.7z") + L" " + Quoted(Fixture(L"tree")), 1,
       "error: " + Narrow(Fixture(L"tree")) + " is a folder: add takes its files as " + Narrow(Fixture(L"tree\\*.*"))},
      {L"add " + Quoted(dir / L"taken.7z") + L" --sfx " + Quoted(Fixture(L"stub.exe")) + L" " +
           Quoted(TreeFile(kReadme)),
       1, "error: Could not create SFX (code 9)"},
      {L"add " + Quoted(dir / L"m.7z") + L" --sfx " + Quoted(dir / L"none.sfx") + L" " + Quoted(TreeFile(kReadme)), 1,
       "stub is missing or empty"},
      {L"sfx " + Quoted(dir / L"q.7z") + L" " + Quoted(dir / L"none.sfx"), 1,
       "error: the self-extracting stub is missing: " + Narrow(dir / L"none.sfx") + "\n"},
      {L"unsfx " + Quoted(Fixture(L"nonsolid_lzma.7z")), 1, "File is not an 7z SFX archive (code 7)"},
      {L"add " + Quoted(dir / L"l.7z") + L" --level 4 x", 2, "--level takes 0, 3, 5, 7 or 9"},
      {L"add " + Quoted(dir / L"p.7z") + L" --encrypt-names x", 2, "--encrypt-names needs --password"},
      {L"add " + Quoted(dir / L"w.7z") + L" --volume 3x x", 2, "--volume takes"},
      {L"add " + Quoted(dir / L"w.7z") + L" --volume 0 x", 2, "--volume takes"},
      {L"add " + Quoted(dir / L"w.7z") + L" --volume 0k x", 2, "--volume takes"},
      {L"add " + Quoted(dir / L"w.7z") + L" --volume 2g x", 2, "--volume takes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.args));
    EXPECT_EQ(c.exitCode, Run(c.args));
    EXPECT_NE(std::string::npos, err.find(c.text)) << err;
  }
  // The first three cases name n.7z as their output, and none may leave it behind.
  EXPECT_FALSE(FileExists(dir / L"n.7z"));
}

}  // namespace
}  // namespace tandu::test
