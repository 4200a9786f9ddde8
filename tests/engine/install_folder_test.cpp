// The installation folder a run makes or checks and then holds: made new, never through a link,
// and a name someone took between the location page's check and the work is checked as theirs.
// Links are Linux links in the Wine prefix (Wine shows them); the lists come through the security
// seam (Wine keeps none).
#include "engine/dir_action.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <sddl.h>

#include <string>
#include <vector>

#include "core/folders.h"
#include "saved_folders.h"
#include "saved_globals.h"
#include "sysutil/file_paths.h"
#include "test_support.h"

using namespace tandu;
using tandu::test::Narrow;

namespace {

// The entries of a folder, "." and ".." left out.
std::vector<std::wstring> EntriesOf(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found{};
  HANDLE find = FindFirstFileW((IncludeTrailingDelimiter(folder) + L"*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (wcscmp(found.cFileName, L".") != 0 && wcscmp(found.cFileName, L"..") != 0) names.push_back(found.cFileName);
  } while (FindNextFileW(find, &found));
  FindClose(find);
  return names;
}

class InstallFolderTake : public ::testing::Test {
 protected:
  void TearDown() override { InstallFolder.Release(); }
  tandu::test::ScratchDir scratch_;
};

TEST_F(InstallFolderTake, AMissingFolderIsMadeNewAndHeld) {
  const std::wstring dir = scratch_ / L"Apps\\Tandu\\";
  InstallFolderHold hold;
  ASSERT_EQ(static_cast<int>(hold.Take(dir)), static_cast<int>(FolderRefusal::kNone));
  EXPECT_TRUE(DirectoryExists(dir));
  EXPECT_TRUE(hold.Made());
  EXPECT_TRUE(hold.Holds(scratch_ / L"APPS\\tandu"));
  EXPECT_NE(hold.Handle(), nullptr);
  hold.Release();
  // Taken again, it is found, not made: an uninstall would not remove it.
  ASSERT_EQ(static_cast<int>(hold.Take(dir)), static_cast<int>(FolderRefusal::kNone));
  EXPECT_FALSE(hold.Made());
  EXPECT_TRUE(hold.Holds(dir));
}

// The page checked the chosen folder while it did not exist; before the work starts someone puts
// something at its name (or at the name of a missing folder above it). Nothing is made or held
// through it, and the link's target stays as it was.
TEST_F(InstallFolderTake, ANameTakenAfterThePageCheckedItIsRefused) {
  const std::wstring victim = scratch_ / L"victim";
  ASSERT_TRUE(CreateDirectoryW(victim.c_str(), nullptr));
  tandu::test::WriteFileBytes(victim + L"\\sqlite3.dll", "victim's own");
  struct Case {
    const char* what;
    std::wstring chosen;
    void (*plant)(const std::wstring& scratch, const std::wstring& victim);
    FolderRefusal refusal;
  };
  const Case cases[] = {
      {"a link at the name", scratch_ / L"race1\\Tandu\\",
       [](const std::wstring& s, const std::wstring& v) {
         CreateDirectoryW((s + L"race1").c_str(), nullptr);
         tandu::test::MakeLinuxLink(v, s + L"race1\\Tandu");
       },
       FolderRefusal::kLinked},
      {"a link at a missing folder above", scratch_ / L"race2\\Tandu\\",
       [](const std::wstring& s, const std::wstring& v) { tandu::test::MakeLinuxLink(v, s + L"race2"); },
       FolderRefusal::kLinked},
      {"a file at the name", scratch_ / L"race3\\Tandu\\",
       [](const std::wstring& s, const std::wstring&) {
         CreateDirectoryW((s + L"race3").c_str(), nullptr);
         tandu::test::WriteFileBytes(s + L"race3\\Tandu", "x");
       },
       FolderRefusal::kNameTaken},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(static_cast<int>(CheckInstallFolder(c.chosen)), static_cast<int>(FolderRefusal::kNone));
    c.plant(scratch_.Path(), victim);
    InstallFolderHold hold;
    EXPECT_EQ(static_cast<int>(hold.Take(c.chosen)), static_cast<int>(c.refusal));
    EXPECT_FALSE(hold.Holds(c.chosen));
    EXPECT_EQ(hold.Handle(), nullptr);
    EXPECT_EQ(EntriesOf(victim), std::vector<std::wstring>{L"sqlite3.dll"});
  }
}

// A folder someone else made at the name meanwhile is theirs: it must pass the checks of an
// existing folder, here its owner (another user, through the seam).
TEST_F(InstallFolderTake, AFolderSomeoneMadeMeanwhileIsCheckedAsTheirs) {
  tandu::test::SavedGlobals<SecurityCalls> saved(SecurityServices);
  static std::wstring theirs;
  theirs = scratch_ / L"Apps\\Tandu";
  SecurityServices.getDacl = [](const std::wstring& path, PACL* dacl, PSECURITY_DESCRIPTOR* descriptor) -> DWORD {
    const wchar_t* sddl = _wcsicmp(path.c_str(), theirs.c_str()) == 0 ? L"O:S-1-5-21-1-2-3-1001D:(A;OICI;FA;;;BA)"
                                                                      : InstallFolderDescriptor;
    ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, descriptor, nullptr);
    BOOL present = FALSE, defaulted = FALSE;
    GetSecurityDescriptorDacl(*descriptor, &present, dacl, &defaulted);
    return ERROR_SUCCESS;
  };
  ASSERT_EQ(static_cast<int>(CheckInstallFolder(theirs)), static_cast<int>(FolderRefusal::kNone));
  ASSERT_TRUE(CreateDirectoryW((scratch_ / L"Apps").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(theirs.c_str(), nullptr));
  InstallFolderHold hold;
  EXPECT_EQ(static_cast<int>(hold.Take(theirs)), static_cast<int>(FolderRefusal::kOpenToOthers));
  EXPECT_EQ(hold.Handle(), nullptr);
}

// The run's first action, the installation folder's: a link planted at the chosen name fails it
// with its details line and ends the run (it raises), before any file could go through it.
TEST_F(InstallFolderTake, TheFolderActionEndsTheRunOverALink) {
  tandu::test::SavedFolders folders;
  const std::wstring victim = scratch_ / L"victim";
  ASSERT_TRUE(CreateDirectoryW(victim.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW((scratch_ / L"race").c_str(), nullptr));
  InstallDir = scratch_ / L"race\\Tandu\\";
  ASSERT_EQ(static_cast<int>(CheckInstallFolder(InstallDir)), static_cast<int>(FolderRefusal::kNone));
  ASSERT_TRUE(tandu::test::MakeLinuxLink(victim, scratch_ / L"race\\Tandu"));
  TCreateDirAction action(L"$INSTALLDIR$", true, false);
  std::vector<std::wstring> lines, uninstall;
  action.AddToDetails = [&](const std::wstring& line) { lines.push_back(line); };
  action.AddToUninstallLog = [&](const std::wstring& line) { uninstall.push_back(line); };
  EXPECT_THROW(action.Execute(), InstallFolderRefused);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(L"Tandu"), std::wstring::npos) << Narrow(lines[0]);
  EXPECT_TRUE(uninstall.empty()) << "nothing of it is ours to remove";
  EXPECT_FALSE(InstallFolder.Holds(InstallDir));
  EXPECT_TRUE(EntriesOf(victim).empty());
}

}  // namespace
