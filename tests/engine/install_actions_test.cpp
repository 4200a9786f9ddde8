#include "engine/install_actions.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include "copy_action_fixture.h"
#include "core/folders.h"
#include "engine/copy_file_action.h"
#include "engine/dir_action.h"
#include "engine/platform_checks.h"
#include "pending_operations.h"
#include "saved_folders.h"
#include "engine/registry_action.h"
#include "engine/shortcut_action.h"
#include "sysutil/registry.h"
#include "sysutil/system_paths.h"
#include "test_support.h"

using namespace tandu;
using tandu::test::Narrow;

namespace {

const HKEY kHKLM = HKEY_LOCAL_MACHINE;
const HKEY kHKCU = HKEY_CURRENT_USER;

using tandu::test::Logs;
using tandu::test::ReportedCopy;

// TempDir holds the test payload as "Data.dat"; the actions install into Dir().
class CopyAction : public tandu::test::CopyActionFixture {
 protected:
  // The fixture's constructor has already pointed TempDir at a scratch folder when this runs. A
  // failed assertion here keeps the test body from running without its payload.
  void SetUp() override {
    ASSERT_TRUE(CopyFileW((tandu::test::ExeDir() + L"actions.7z").c_str(), (TempDir + L"Data.dat").c_str(), FALSE));
  }
};

TEST_F(CopyAction, SkippedOnTheOtherWidthOrWithoutTheDotNetVersion) {
  // Picks the width this Windows does not have, so the first action is skipped on either kind of
  // machine. The second relies on the machine lacking the .NET version asked for.
  const TWinBit other = GetWinBit() == wb64 ? wb32 : wb64;
  std::vector<std::unique_ptr<TCopyFileAction>> actions;
  actions.push_back(Make(L"readme.txt", L"", false, other));
  actions.push_back(Make(L"readme.txt", L"", false, wbAll, {dNv4}));
  for (const auto& action : actions) {
    Logs logs;
    logs.Attach(*action);
    // A skipped action counts as a success and reports nothing, so the caller cannot mistake it
    // for a failed copy.
    EXPECT_TRUE(action->Execute());
    EXPECT_TRUE(logs.details.empty());
    EXPECT_FALSE(FileExists(Dir() + L"readme.txt"));
  }
}

TEST_F(CopyAction, ExtractsUnderTheNewNameIntoSubFolders) {
  ReportedCopy copy(Make(L"Docs\\guide.txt", L"Sub\\NESTED.txt"));  // item names compare case-insensitively
  EXPECT_TRUE(copy.action.Execute());
  EXPECT_EQ(tandu::test::ReadFileBytes(Dir() + L"Docs\\guide.txt"), "nested\n");
  EXPECT_EQ(copy.logs.details, std::vector<std::string>{"Copying file: Docs\\guide.txt - OK"});
  // The details show the name relative to the target folder, while the uninstall record needs the
  // full path, written directly after the leading 11.
  EXPECT_EQ(copy.logs.uninstall, std::vector<std::string>{"11" + Narrow(Dir()) + "Docs\\guide.txt"});
}

TEST_F(CopyAction, ReplacesAnExistingWritableTarget) {
  tandu::test::WriteFileBytes(Dir() + L"readme.txt", "old");
  // DeleteFileW fails on a read-only file, so the action has to get past the attribute before it
  // can put the new content here.
  SetFileAttributesW((Dir() + L"readme.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  ReportedCopy copy(Make(L"readme.txt"));
  EXPECT_TRUE(copy.action.Execute());
  EXPECT_EQ(tandu::test::ReadFileBytes(Dir() + L"readme.txt"), "readme\n");
  EXPECT_EQ(copy.logs.details, std::vector<std::string>{"Copying file: readme.txt - OK"});
}

TEST_F(CopyAction, MovesALockedTargetAsideAndSchedulesItsDeletion) {
  for (const wchar_t* taken : {L"", L"readme.txt.bak"}) {
    const std::wstring target = Dir() + L"readme.txt";
    tandu::test::WriteFileBytes(target, "old");
    if (*taken) tandu::test::WriteFileBytes(Dir() + taken, "earlier backup");
    // With no backup present the old file becomes readme.txt.bak. In the second round that name is
    // taken, so it becomes readme.txt.(2).bak and the earlier backup is not overwritten.
    const std::wstring expectedBackup = Dir() + (*taken ? L"readme.txt.(2).bak" : L"readme.txt.bak");

    // Held open without delete sharing: it cannot be deleted, but it can be renamed? Not in
    // Windows; so share delete to allow the move, as a running program's image is.
    win::Handle held = tandu::test::OpenHeld(target, FILE_SHARE_READ | FILE_SHARE_DELETE);
    ASSERT_TRUE(held);
    ReportedCopy copy(Make(L"readme.txt"));
    EXPECT_TRUE(copy.action.Execute());
    // The handle follows the file through its rename. It is closed before the cleanup below,
    // because a deleted file stays until its last handle is closed.
    held.Reset();

    EXPECT_EQ(tandu::test::ReadFileBytes(target), "readme\n");
    EXPECT_EQ(tandu::test::ReadFileBytes(expectedBackup), "old");
    const auto pending = tandu::test::PendingDeletions();
    EXPECT_NE(std::find(pending.begin(), pending.end(), expectedBackup), pending.end()) << Narrow(expectedBackup);
    EXPECT_EQ(copy.logs.details, std::vector<std::string>{"Copying file: readme.txt - OK"});
    // Queue entries and backups are removed so that the second round starts from its own setup. In
    // the first round the last deletion finds nothing, as both names are the same.
    tandu::test::RemovePendingUnder(Dir());
    DeleteFileW(expectedBackup.c_str());
    DeleteFileW((Dir() + L"readme.txt.bak").c_str());
  }
}

// A target that can be neither deleted nor moved now keeps its old content until the restart,
// which moves the new file (written beside it) over it.
TEST_F(CopyAction, ATargetThatCannotBeClearedIsReplacedAtTheRestart) {
  const std::wstring target = Dir() + L"readme.txt";
  tandu::test::WriteFileBytes(target, "old");
  // Without delete sharing Windows refuses the rename as well as the deletion, which rules out the
  // backup used in the test before.
  win::Handle held = tandu::test::OpenHeld(target, FILE_SHARE_READ);
  ReportedCopy copy(Make(L"readme.txt"));
  // A replacement left for the restart counts as a success, but its details line has a wording of
  // its own.
  EXPECT_TRUE(copy.action.Execute());
  held.Reset();
  EXPECT_EQ(tandu::test::ReadFileBytes(target), "old");
  EXPECT_EQ(tandu::test::ReadFileBytes(target + L".new"), "readme\n");
  EXPECT_EQ(copy.logs.details, std::vector<std::string>{"Replacing file at restart: readme.txt - OK"});
}

// Unlike an archive that cannot be read, which gives a "failed" line in the next test, an item
// absent from a good archive gives no line at all.
TEST_F(CopyAction, AMissingItemFailsWithoutALineAndStopsReporting) {
  ReportedCopy copy(Make(L"absent.dll"));
  EXPECT_FALSE(copy.action.Execute());
  EXPECT_TRUE(copy.logs.details.empty());
  EXPECT_TRUE(copy.logs.uninstall.empty());
  EXPECT_FALSE(copy.action.AddResultToDetails);
}

TEST_F(CopyAction, AnUnreadablePayloadIsReportedWhenAsked) {
  // Overwrites the archive from SetUp, so the file is found but cannot be opened as one.
  tandu::test::WriteFileBytes(TempDir + L"Data.dat", "not an archive");
  ReportedCopy copy(Make(L"readme.txt"));
  EXPECT_FALSE(copy.action.Execute());
  EXPECT_EQ(copy.logs.details, std::vector<std::string>{"Copying file: readme.txt - failed"});
}

// A registered library asks for an Explorer restart unless the earlier installation had the
// same version of it.
TEST_F(CopyAction, RegisteredLibraryAsksForARestartOnlyWhenItsVersionChanged) {
  struct Case {
    std::vector<std::wstring> earlier;
    bool restart;
  };
  const Case cases[] = {
      {{}, true},
      {{L"other.dll*1.2.0.15", L"server.dll*1.2.0.15"}, false},
      {{L"server.dll*1.2.0.14"}, true},
  };
  for (const auto& c : cases) {
    ReportedCopy copy(Make(L"Server.dll", L"", true));
    copy.action.FileVerList = &c.earlier;
    EXPECT_TRUE(copy.action.Execute());
    EXPECT_EQ(copy.action.NeedRestartExplorer, c.restart);
    EXPECT_EQ(copy.logs.details,
              (std::vector<std::string>{"Copying file: Server.dll - OK", "Register dll: Server.dll - OK"}));
    EXPECT_EQ(copy.logs.uninstall, std::vector<std::string>{"11*" + Narrow(Dir()) + "Server.dll"});
  }
  // The registration runs without being waited for; it ends before the folder goes.
  EXPECT_TRUE(tandu::test::WaitUntilNoProcess(L"regsvr32.exe"));
  tandu::test::RunProcess(L"\"" + GetSystemDir() + L"\\regsvr32.exe\" /s /u \"" + Dir() + L"Server.dll\"");
  tandu::test::DeleteRegTree(kHKCU, L"Software\\TanduTests\\ServerFixture");
}

// A body is the length of the name, the root as an unsigned decimal, the key and the name, joined
// by stars. HKEY_LOCAL_MACHINE, 0x80000002, is written as 2147483650.
TEST(RegLine, FormatsAndParsesTheRegistryBody) {
  struct Case {
    HKEY root;
    const wchar_t* key;
    const wchar_t* name;
    const char* body;
    const wchar_t* parsedName;
  };
  const Case cases[] = {
      {kHKLM, L"Software\\Tandu", L"Install_Dir", "11*2147483650*Software\\Tandu*Install_Dir", L"Install_Dir"},
      {kHKCU, L"Software\\Tandu", L"*", "1*2147483649*Software\\Tandu**", L""},
      {kHKLM, L"Software\\Tandu", L"", "0*2147483650*Software\\Tandu*", L""},
      {kHKCU, L"A*B", L"x*y", "3*2147483649*A*B*x*y", L"x*y"},  // stars inside key and name
  };
  for (const auto& c : cases) {
    // The length makes stars inside key and name harmless. In 3*2147483649*A*B*x*y the last three
    // characters are the name x*y, the star before them separates, and A*B remains as the key.
    const std::wstring body = FormatRegLine(c.root, c.key, c.name);
    EXPECT_EQ(Narrow(body), c.body);
    HKEY root = nullptr;
    std::wstring key, name;
    ASSERT_TRUE(ParseRegLine(body, root, key, name)) << c.body;
    EXPECT_EQ(root, c.root);
    // A name of * stands for the key itself and is parsed as empty, just like the name of a
    // default value.
    EXPECT_EQ(Narrow(key), Narrow(c.key));
    EXPECT_EQ(Narrow(name), Narrow(c.parsedName));
  }
  // Among the refused bodies, 5 is longer than the text left for it, KN has no star before its
  // last character, and the length 11 does not fit the ten characters of Install_Di.
  for (const wchar_t* bad : {L"", L"x*2147483650*K*N", L"5*2147483650*K*N", L"1*2147483650*KN", L"1*root*K*N",
                             L"11*2147483650*Software\\Tandu*Install_Di", L"no star"}) {
    HKEY root = nullptr;
    std::wstring key, name;
    EXPECT_FALSE(ParseRegLine(bad, root, key, name)) << Narrow(bad);
  }
}

class RegistryAction : public ::testing::Test {
 protected:
  // The fixture's tests write at or below this one key, so a single cleanup covers them.
  tandu::test::RegKeyCleanup cleanup_{kHKCU, L"Software\\TanduActionTest"};
};

TEST_F(RegistryAction, CreatedKeyGivesTheKeyRecordThenTheValueRecord) {
  // The placeholder is replaced in the key as well as in the value, which is why the checks below
  // look for Tandu in both.
  TWriteToRegAction action(kHKCU, L"Software\\TanduActionTest\\$PROGNAME$", L"Path", L"C:\\Apps\\$PROGNAME$\\", true,
                           true, L"");
  Logs logs;
  logs.Attach(action);
  EXPECT_TRUE(action.Execute());
  EXPECT_EQ(logs.details, std::vector<std::string>{"Writing to registry: Path - OK"});
  // The records are 13 followed by a body as FormatRegLine builds it: 131 reads as 13 and length 1
  // for the name *, 134 as 13 and length 4 for Path. The key's record appears because this action
  // created the key.
  EXPECT_EQ(logs.uninstall, (std::vector<std::string>{"131*2147483649*Software\\TanduActionTest\\Tandu**",
                                                      "134*2147483649*Software\\TanduActionTest\\Tandu*Path"}));
  ASSERT_TRUE(RegKeyExists(kHKCU, L"Software\\TanduActionTest\\Tandu", false));
  // One trailing delimiter removed.
  EXPECT_EQ(Narrow(ReadRegString(kHKCU, L"Software\\TanduActionTest\\Tandu", L"Path")), "C:\\Apps\\Tandu");
}

TEST_F(RegistryAction, DoNotOverwriteKeepsTheValueButReportsIt) {
  TWriteToRegAction first(kHKCU, L"Software\\TanduActionTest", L"Count", int32_t{7}, false, int32_t{0});
  ASSERT_TRUE(first.Execute());
  // The stored 7 wins over the 9, yet the value is recorded for uninstallation as if it had been
  // written. The key already existed, so there is no record for it.
  TWriteToRegAction second(kHKCU, L"Software\\TanduActionTest", L"Count", int32_t{9}, true, int32_t{0});
  Logs logs;
  logs.Attach(second);
  EXPECT_TRUE(second.Execute());
  EXPECT_EQ(logs.details, std::vector<std::string>{"Writing to registry: Count - OK"});
  EXPECT_EQ(logs.uninstall, std::vector<std::string>{"135*2147483649*Software\\TanduActionTest*Count"});
  EXPECT_EQ(ReadRegInteger(kHKCU, L"Software\\TanduActionTest", L"Count", -1), 7);

  // The except-value rule: a value equal to its except-value is written all the same.
  TWriteToRegAction third(kHKCU, L"Software\\TanduActionTest", L"Count", int32_t{0}, true, int32_t{0});
  EXPECT_TRUE(third.Execute());
  // The 0 replaces the stored 7 although overwriting is turned off, since 0 is also the
  // except-value passed last.
  EXPECT_EQ(ReadRegInteger(kHKCU, L"Software\\TanduActionTest", L"Count", -1), 0);
}

TEST_F(RegistryAction, DefaultValueHasAnEmptyName) {
  TWriteToRegAction action(kHKCU, L"Software\\TanduActionTest", L"", true, false, false);
  Logs logs;
  logs.Attach(action);
  EXPECT_TRUE(action.Execute());
  EXPECT_EQ(logs.details, std::vector<std::string>{"Writing to registry:  - OK"});
  // The value's record is the last one, after that of the newly created key. Its name is empty, so
  // the length is 0 and nothing follows the final star.
  EXPECT_EQ(logs.uninstall.back(), "130*2147483649*Software\\TanduActionTest*");
}

TEST(DirAction, CreatesAndReportsOnlyAFolderOfItsOwn) {
  tandu::test::ScratchDir dir;
  // Two levels are missing here and both are created, but the uninstall record names just the
  // deepest one.
  TCreateDirAction created(dir / L"New\\Icon", false, true);
  Logs logs;
  logs.Attach(created);
  EXPECT_TRUE(created.Execute());
  EXPECT_TRUE(DirectoryExists(dir / L"New\\Icon"));
  EXPECT_TRUE(logs.details.empty());  // success is shown only when asked
  EXPECT_EQ(logs.uninstall, std::vector<std::string>{"19" + Narrow(dir / L"New\\Icon")});

  // This folder exists as a by-product of the first action. With nothing to create there is no
  // line, even though showing the result is asked for.
  TCreateDirAction existing(dir / L"New", true, false);
  Logs none;
  none.Attach(existing);
  EXPECT_TRUE(existing.Execute());
  EXPECT_TRUE(none.details.empty());
  EXPECT_TRUE(none.uninstall.empty());

  TCreateDirAction shown(dir / L"Shown", true, false);
  Logs shownLogs;
  shownLogs.Attach(shown);
  EXPECT_TRUE(shown.Execute());
  // The details name just the last part of the path.
  EXPECT_EQ(shownLogs.details, std::vector<std::string>{"Creating directory: Shown - OK"});
}

TEST(ShortcutAction, WritesTheLinkAndReportsItsTarget) {
  tandu::test::ScratchDir dir;
  tandu::test::WriteFileBytes(dir / L"Tandu.exe", "x");
  // The Menu folder does not exist yet, so the action has to create it before it can save the
  // link.
  TCreateShortCutAction action(dir / L"Menu\\Tandu.lnk", dir / L"Tandu.exe", L"", dir / L"Tandu.exe", 0, true);
  Logs logs;
  logs.Attach(action);
  EXPECT_TRUE(action.Execute());
  EXPECT_TRUE(FileExists(dir / L"Menu\\Tandu.lnk"));
  // The details name the target, but the uninstall record holds the path of the link, which is
  // what has to be removed later.
  EXPECT_EQ(logs.details, std::vector<std::string>{"Creating shortcut: Tandu.exe - OK"});
  EXPECT_EQ(logs.uninstall, std::vector<std::string>{"17" + Narrow(dir / L"Menu\\Tandu.lnk")});
}

int g_redirectedCsidl = -1;
std::wstring g_redirectedTo;  // where the user's settings point that per-user folder
std::wstring RedirectedFolder(int csidl) {
  return csidl == g_redirectedCsidl ? g_redirectedTo : GetSpecialFolder(csidl);
}

// The per-user folders come from the user's own settings (HKCU shell folders). Pointed outside the
// user's profile (out of it through "..", or through a link inside it), the elevated setup makes,
// replaces and deletes nothing there and the action fails with its line; pointed inside, the link
// is made.
TEST(ShortcutAction, APerUserFolderOutsideTheProfileIsLeftAlone) {
  tandu::test::SavedFolders saved;
  FolderServices.specialFolder = RedirectedFolder;
  const std::wstring outside = L"C:\\tandu-outside-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
  ASSERT_TRUE(CreateDirectoryW(outside.c_str(), nullptr));
  tandu::test::WriteFileBytes(outside + L"Tandu.lnk", "planted");
  tandu::test::ScratchDir inside;  // under the user's temporary folder, inside the profile
  tandu::test::WriteFileBytes(inside / L"Tandu.exe", "x");
  const std::wstring profile = IncludeTrailingDelimiter(GetSpecialFolder(CSIDL_PROFILE));
  // Links inside the profile that lead out of it: in the folder's place, and at the link's folder.
  ASSERT_TRUE(tandu::test::MakeLinuxLink(outside, inside / L"linked"));
  ASSERT_TRUE(CreateDirectoryW((inside / L"menu").c_str(), nullptr));
  ASSERT_TRUE(tandu::test::MakeLinuxLink(outside, inside / L"menu\\Tandu"));
  const struct {
    int csidl;
    std::wstring folder;
    const wchar_t* link;
    bool made;
  } cases[] = {
      {CSIDL_DESKTOPDIRECTORY, outside, L"$DESKTOP$Tandu.lnk", false},
      {CSIDL_PROGRAMS, outside, L"$SMPROGRAMS$Tandu\\Tandu.lnk", false},
      {CSIDL_FAVORITES, outside, L"$FAVORITES$Tandu.lnk", false},
      {CSIDL_APPDATA, outside, L"$APPDATA$Tandu\\Tandu.lnk", false},
      {CSIDL_DESKTOPDIRECTORY, profile + L"..\\..\\" + outside.substr(3), L"$DESKTOP$Tandu.lnk", false},
      {CSIDL_DESKTOPDIRECTORY, inside / L"linked\\", L"$DESKTOP$Tandu.lnk", false},
      {CSIDL_PROGRAMS, inside / L"menu\\", L"$SMPROGRAMS$Tandu\\Tandu.lnk", false},
      {CSIDL_DESKTOPDIRECTORY, inside.Path(), L"$DESKTOP$Tandu.lnk", true},
      {CSIDL_PROGRAMS, inside.Path(), L"$SMPROGRAMS$Tandu\\Tandu.lnk", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.folder + L" " + c.link));
    g_redirectedCsidl = c.csidl;
    g_redirectedTo = ExcludeTrailingDelimiter(c.folder);
    ASSERT_TRUE(InitFolders());
    TCreateShortCutAction action(c.link, inside / L"Tandu.exe", L"", inside / L"Tandu.exe", 0, true);
    Logs logs;
    logs.Attach(action);
    EXPECT_EQ(action.Execute(), c.made);
    EXPECT_EQ(logs.details,
              std::vector<std::string>{std::string("Creating shortcut: Tandu.exe - ") + (c.made ? "OK" : "failed")});
    if (c.made) {
      EXPECT_TRUE(FileExists(ExpandMacros(c.link)));
    }
    EXPECT_EQ(tandu::test::ReadFileBytes(outside + L"Tandu.lnk"), "planted");
    EXPECT_FALSE(tandu::test::DirExists(outside + L"Tandu"));
  }
  DeleteFileW((outside + L"Tandu.lnk").c_str());
  RemoveDirectoryW(outside.c_str());
}

// The per-user folders the setup makes ("$APPDATA$Tandu", "$SMPROGRAMS$Tandu") follow the same
// rule: pointed outside the profile, or through a link, nothing is made there and the action fails
// with its line; inside, the folder is made, and its rollback removes it again.
TEST(DirAction, APerUserFolderOutsideTheProfileIsNotMade) {
  tandu::test::SavedFolders saved;
  FolderServices.specialFolder = RedirectedFolder;
  tandu::test::ScratchDir target(L"tandu-target");  // where the links lead
  tandu::test::ScratchDir inside;                   // under the user's temporary folder, inside the profile
  const std::wstring profile = IncludeTrailingDelimiter(GetSpecialFolder(CSIDL_PROFILE));
  ASSERT_TRUE(tandu::test::MakeLinuxLink(ExcludeTrailingDelimiter(target.Path()), inside / L"linked"));
  ASSERT_TRUE(CreateDirectoryW((inside / L"menu").c_str(), nullptr));
  ASSERT_TRUE(tandu::test::MakeLinuxLink(ExcludeTrailingDelimiter(target.Path()), inside / L"menu\\Tandu"));
  const std::wstring windows = L"C:\\windows\\";
  const struct {
    int csidl;
    std::wstring folder;
    const wchar_t* dir;
    bool made;
  } cases[] = {
      {CSIDL_APPDATA, windows, L"$APPDATA$Tandu", false},
      {CSIDL_PROGRAMS, windows, L"$SMPROGRAMS$Tandu", false},
      {CSIDL_APPDATA, profile + L"..\\..\\windows\\", L"$APPDATA$Tandu", false},
      {CSIDL_APPDATA, inside / L"linked\\", L"$APPDATA$Tandu", false},
      {CSIDL_PROGRAMS, inside / L"menu\\", L"$SMPROGRAMS$Tandu", false},
      {CSIDL_APPDATA, inside.Path(), L"$APPDATA$Tandu", true},
      {CSIDL_PROGRAMS, inside / L"made\\here\\", L"$SMPROGRAMS$Tandu", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.folder + L" " + c.dir));
    g_redirectedCsidl = c.csidl;
    g_redirectedTo = ExcludeTrailingDelimiter(c.folder);
    ASSERT_TRUE(InitFolders());
    const std::wstring dir = ExpandMacros(c.dir);
    TCreateDirAction action(c.dir, false, false);
    Logs logs;
    logs.Attach(action);
    EXPECT_EQ(action.Execute(), c.made);
    if (c.made) {
      EXPECT_TRUE(logs.details.empty());
      EXPECT_EQ(logs.uninstall, std::vector<std::string>{"14" + Narrow(dir)});
      EXPECT_TRUE(tandu::test::DirExists(dir));
      action.Rollback();
      EXPECT_FALSE(tandu::test::DirExists(dir));
    } else {
      EXPECT_EQ(logs.details, std::vector<std::string>{"Creating directory: Tandu - failed"});
      EXPECT_TRUE(logs.uninstall.empty());
      action.Rollback();
    }
    EXPECT_FALSE(tandu::test::DirExists(windows + L"Tandu"));
    EXPECT_FALSE(tandu::test::DirExists(target / L"Tandu"));
  }
  EXPECT_TRUE(tandu::test::RemoveLinuxLink(inside / L"menu\\Tandu"));
  EXPECT_TRUE(tandu::test::RemoveLinuxLink(inside / L"linked"));
}

TEST(ActionList, CountsAndDeletesWithinRange) {
  TInstallActionList list;
  list.Add(std::make_unique<TCreateDirAction>(L"a", false, false));
  // An empty entry takes a place in the list, making the count 4, but belongs to no type, so the
  // counts by type pass over it.
  list.Add(nullptr);
  // The last argument decides the type: true makes this acDirKeep, while a and c are acDir.
  list.Add(std::make_unique<TCreateDirAction>(L"b", false, true));
  list.Add(std::make_unique<TCreateDirAction>(L"c", false, false));
  EXPECT_EQ(list.CountType(acDir), 2);
  EXPECT_EQ(list.CountType(acDirKeep), 1);
  // An index outside the list, on either side, gives null and changes nothing, as the count of 4
  // below confirms.
  EXPECT_EQ(list.Delete(7), nullptr);
  EXPECT_EQ(list.Delete(-1), nullptr);
  EXPECT_EQ(list.Count(), 4);
  // A valid index hands back the removed action. Index 0 is a, so the acDir count drops from 2 to
  // 1.
  EXPECT_NE(list.Delete(0), nullptr);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.CountType(acDir), 1);
}

}  // namespace
