// The directory walk over a real folder: a search without a match, a walk stopped by its
// visitor, a full run, and a folder that is not there.
#include "sysutil/directory_walk.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tandu {
namespace {

using test::ScratchDir;
using test::WriteFileBytes;

// Every test gets its own folder with three files and one sub-folder; the expected lists and
// counts below depend on exactly this content.
class DirectoryWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const wchar_t* name : {L"a.txt", L"b.txt", L"c.dat"}) WriteFileBytes(dir / name, "x");
    ASSERT_TRUE(::CreateDirectoryW((dir / L"sub").c_str(), nullptr));
  }
  ScratchDir dir{L"tandu-walk"};
};

// The folder exists and only the mask finds nothing, which must be told apart from a folder that
// cannot be read.
TEST_F(DirectoryWalkTest, SearchWithoutAMatchIsACompleteRun) {
  int visited = 0;
  EXPECT_TRUE(ForEachFound(dir / L"*.none", [&](const WIN32_FIND_DATAW&) {
    ++visited;
    return true;
  }));
  EXPECT_EQ(0, visited);
  EXPECT_TRUE(ForEachEntry(dir.Path(), L"*.none", [&](const std::wstring&, DWORD) { ++visited; }));
  EXPECT_EQ(0, visited);
}

TEST_F(DirectoryWalkTest, FullRunVisitsEveryEntryAndEndsWithSuccess) {
  std::vector<std::wstring> found;
  // ForEachFound hands on the raw find data, including "." and "..", so six entries are expected
  // here against four from ForEachEntry below.
  ASSERT_TRUE(ForEachFound(dir / L"*", [&](const WIN32_FIND_DATAW& entry) {
    found.push_back(entry.cFileName);
    return true;
  }));
  // The order of a listing depends on the file system, so it is sorted before comparing.
  std::sort(found.begin(), found.end());
  EXPECT_EQ((std::vector<std::wstring>{L".", L"..", L"a.txt", L"b.txt", L"c.dat", L"sub"}), found);

  std::vector<std::wstring> entries;
  // Starts at 0, so the directory check below also fails if sub is never visited.
  DWORD subAttributes = 0;
  ASSERT_TRUE(ForEachEntry(dir.Path(), L"*", [&](const std::wstring& name, DWORD attributes) {
    entries.push_back(name);
    if (name == L"sub") subAttributes = attributes;
  }));
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ((std::vector<std::wstring>{L"a.txt", L"b.txt", L"c.dat", L"sub"}), entries);
  EXPECT_TRUE(subAttributes & FILE_ATTRIBUTE_DIRECTORY);

  entries.clear();
  ASSERT_TRUE(ForEachEntry(dir.Path(), L"*.txt", [&](const std::wstring& name, DWORD) { entries.push_back(name); }));
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ((std::vector<std::wstring>{L"a.txt", L"b.txt"}), entries);
}

TEST_F(DirectoryWalkTest, VisitorStopsTheWalkAtOnce) {
  int visited = 0;
  // The first call gives 1 < 2 and goes on, the second 2 < 2 and stops, leaving the other entries
  // unvisited.
  EXPECT_FALSE(ForEachFound(dir / L"*", [&](const WIN32_FIND_DATAW&) { return ++visited < 2; }));
  // A stop by the visitor and a failed search both return false; only the error code separates
  // them.
  EXPECT_EQ(ERROR_CANCELLED, ::GetLastError());
  EXPECT_EQ(2, visited);
}

TEST_F(DirectoryWalkTest, MissingFolderIsAFailure) {
  int visited = 0;
  EXPECT_FALSE(ForEachFound(dir / L"no-such-folder\\*", [&](const WIN32_FIND_DATAW&) {
    ++visited;
    return true;
  }));
  // The missing folder gives this code, whereas a mask without a match in an existing folder is no
  // failure.
  EXPECT_EQ(ERROR_PATH_NOT_FOUND, ::GetLastError());
  EXPECT_FALSE(ForEachEntry(dir / L"no-such-folder", L"*", [&](const std::wstring&, DWORD) { ++visited; }));
  EXPECT_EQ(0, visited);
}

}  // namespace
}  // namespace tandu
