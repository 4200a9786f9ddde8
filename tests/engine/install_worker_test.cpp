// The install worker over the real payload, with the folders of the installation redirected
// into a scratch folder: what a first installation leaves, line by line, and its end messages.
#include <gtest/gtest.h>
#include <windows.h>
#include <sddl.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <map>

#include "core/folders.h"
#include "sysutil/folder_security.h"
#include "saved_globals.h"
#include "engine/install_worker.h"
#include "engine/install_manifest.h"
#include "engine/platform_checks.h"
#include "sysutil/registry.h"
#include "sysutil/system_paths.h"
#include "test_support.h"
#include "sysutil/main_thread_call.h"
#include "worker_fixture.h"

using namespace tandu;
using tandu::test::Narrow;

namespace {

TEST_F(WorkerFixture, FirstInstallationLeavesTheMachineAsTheManifestSays) {
  ASSERT_TRUE(StartAndWait(false));

  EXPECT_EQ(view_.lines, ExpectedFirstInstallLines());
  std::vector<int> expectedPositions;
  for (int i = 1; i <= 57; ++i) expectedPositions.push_back(i);
  expectedPositions.push_back(57);  // the end puts the bar at its maximum
  EXPECT_EQ(view_.positions, expectedPositions);

  EXPECT_EQ(result_.ok, 1u);
  EXPECT_EQ(result_.flags, MAKELPARAM(0, 0)) << "registered libraries ask for a restart; not an update";
  EXPECT_EQ(result_.pageResult, 0);
  EXPECT_TRUE(result_.resultBeforePage);

  const std::wstring dir = InstallDir;
  for (const wchar_t* file :
       {L"Tandu.exe", L"sqlite3.dll", L"sqlite3-64.dll", L"Getting Started with Tandu.pdf", L"Extension.dll",
        L"CtxMenu.dll", L"FileHook.dll", L"Icon\\state_upd.ico", L"Language\\vietnamese.xml", L"Uninstall.exe"}) {
    EXPECT_TRUE(FileExists(dir + file)) << Narrow(file);
  }
  EXPECT_TRUE(DirectoryExists(AppDataDir + L"Tandu"));
  for (const std::wstring& link :
       {SMProgramsDir + L"Tandu\\Tandu.lnk", SMProgramsDir + L"Tandu\\Uninstall.lnk",
        SMProgramsDir + L"Tandu\\Getting Started with Tandu.lnk", DesktopDir + L"Tandu.lnk"}) {
    EXPECT_TRUE(FileExists(link)) << Narrow(link);
  }
  EXPECT_FALSE(DirectoryExists(TempDir)) << "the worker removes its temporary folder";

  const std::wstring uninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tandu";
  EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, L"Software\\Tandu", L"Install_Dir"),
            ExcludeTrailingDelimiter(InstallDir));
  EXPECT_EQ(Narrow(ReadRegString(HKEY_LOCAL_MACHINE, L"Software\\Tandu", L"Source")), "Lumo");
  EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, L"Software\\Tandu", L"guid").size(), 38u);
  EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, kRunKey, L"Tandu"), L"\"" + InstallDir + L"Tandu.exe\" -startup");
  EXPECT_EQ(Narrow(ReadRegString(HKEY_LOCAL_MACHINE, uninstallKey, L"DisplayName")), "Tandu");
  EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, uninstallKey, L"DisplayIcon"), InstallDir + L"Tandu.exe,0");
  EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, uninstallKey, L"UninstallString"),
            L"\"" + InstallDir + L"Uninstall.exe\"");
  EXPECT_EQ(ReadRegInteger(HKEY_LOCAL_MACHINE, uninstallKey, L"NoModify", -1), 1);
  EXPECT_EQ(ReadRegInteger(HKEY_LOCAL_MACHINE, uninstallKey, L"NoRepair", -1), 1);
}

// The bar moves during the one extraction pass, before the first action's position: the
// library's byte progress, rising, at most once per percent, ending at its total.
TEST_F(WorkerFixture, ThePassReportsItsByteProgressBeforeTheFirstAction) {
  ASSERT_TRUE(StartAndWait(false));

  ASSERT_GE(view_.pass.size(), 2u);
  EXPECT_LE(view_.pass.size(), 101u);
  const uint64_t total = view_.pass.front().total;
  EXPECT_GT(total, 100000u) << "the payload's unpacked bytes";
  for (size_t i = 0; i < view_.pass.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(view_.pass[i].total, total);
    EXPECT_EQ(view_.pass[i].positionsBefore, 0u);
    if (i > 0) {
      EXPECT_GT(view_.pass[i].done, view_.pass[i - 1].done);
    }
  }
  EXPECT_EQ(view_.pass.back().done, total);
  EXPECT_EQ(view_.positions.size(), 58u) << "then one position per action and the end";
}

// Chosen outside the program-files folder, the installation folder would take the drive root's
// list (every authenticated user may change files there): the worker makes the folders for the
// installation new, with the administrators' descriptor, before any file goes in. Wine keeps no
// lists, so the calls are seen through their seam.
std::vector<std::wstring> g_made;
std::vector<std::wstring> g_madeWith;
std::vector<bool> g_installDirHadFiles;

DWORD AdministratorsList(const std::wstring&, PACL* dacl, PSECURITY_DESCRIPTOR* sd) {
  ConvertStringSecurityDescriptorToSecurityDescriptorW(InstallFolderDescriptor, 1, sd, nullptr);
  BOOL present = FALSE, defaulted = FALSE;
  GetSecurityDescriptorDacl(*sd, &present, dacl, &defaulted);
  return ERROR_SUCCESS;
}

TEST_F(WorkerFixture, TheFoldersMadeForTheInstallationGetTheAdministratorsList) {
  tandu::test::SavedGlobals<SecurityCalls> saved(SecurityServices);
  g_made.clear();
  g_madeWith.clear();
  SecurityServices.getDacl = AdministratorsList;
  SecurityServices.createFolder = [](const std::wstring& path, PSECURITY_DESCRIPTOR sd) -> DWORD {
    g_made.push_back(path);
    win::LocalMemory<wchar_t*> text;
    ConvertSecurityDescriptorToStringSecurityDescriptorW(
        sd, SDDL_REVISION_1, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, text.Put(), nullptr);
    g_madeWith.push_back(text.Get() ? text.Get() : L"");
    return CreateDirectoryW(path.c_str(), nullptr) ? ERROR_SUCCESS : GetLastError();
  };
  InstallDir = scratch_.Path() + L"Apps\\Tandu\\";

  ASSERT_TRUE(StartAndWait(false));
  EXPECT_EQ(result_.ok, 1u);
  std::vector<std::string> names;
  for (const auto& path : g_made) names.push_back(Narrow(path));
  EXPECT_EQ(names,
            (std::vector<std::string>{Narrow(scratch_.Path() + L"Apps"), Narrow(scratch_.Path() + L"Apps\\Tandu")}));
  // Owned by the Administrators; full control for them and the system, read and run for users.
  for (const std::wstring& sddl : g_madeWith) {
    EXPECT_EQ(Narrow(sddl), "O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)");
  }
  EXPECT_TRUE(FileExists(InstallDir + L"Tandu.exe"));
}

// An installation folder that is there already (made by someone since it was chosen, or recorded
// by an earlier installation) and that others may change is refused: the run fails before any
// file goes in, and its list is left as it is.
TEST_F(WorkerFixture, AnExistingInstallationFolderOthersMayChangeIsRefused) {
  tandu::test::SavedGlobals<SecurityCalls> saved(SecurityServices);
  static std::wstring shared;
  shared = scratch_.Path() + L"Shared\\Tandu";
  SecurityServices.getDacl = [](const std::wstring& path, PACL* dacl, PSECURITY_DESCRIPTOR* sd) -> DWORD {
    if (_wcsicmp(path.c_str(), shared.c_str()) != 0) return AdministratorsList(path, dacl, sd);
    ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;OICI;0x1301ff;;;WD)", 1, sd, nullptr);  // everyone's
    BOOL present = FALSE, defaulted = FALSE;
    GetSecurityDescriptorDacl(*sd, &present, dacl, &defaulted);
    return ERROR_SUCCESS;
  };
  SecurityServices.setDacl = [](const std::wstring&, SECURITY_INFORMATION, PACL) -> DWORD {
    ADD_FAILURE() << "no list is set by path";
    return ERROR_SUCCESS;
  };
  InstallDir = scratch_.Path() + L"Shared\\Tandu\\";
  ASSERT_TRUE(ForceDirectories(InstallDir));

  ASSERT_TRUE(StartAndWait(false));
  EXPECT_EQ(result_.ok, 0u);
  EXPECT_TRUE(tandu::test::ListDir(InstallDir).empty()) << "nothing went in";
}

// The run's folder made and held as the program entry makes it, with a program of the user's
// renaming its own file over every staged payload file as it appears and trying to rename the
// folder away: every file installed is the payload's.
std::wstring g_swapTempPath;

TEST_F(WorkerFixture, AProgramSwappingTheStagedFilesAsTheyAppearGetsNoneOfItsFilesInstalled) {
  g_swapTempPath = scratch_.Path() + L"SystemTemp\\";
  tandu::test::SavedGlobals saved(FolderServices);
  FolderServices.tempPath = [] { return g_swapTempPath; };
  TempDir = MakeTempInstallDir();
  ASSERT_TRUE(CreateTempDir());
  const std::wstring planted = scratch_.Path() + L"planted.exe";
  const std::wstring stop = scratch_.Path() + L"stop";
  tandu::test::WriteFileBytes(planted, "MZ the user's own program");
  const tandu::test::StartedProcess swapper =
      tandu::test::StartProcess(tandu::test::Quoted(tandu::test::ExeDir() + L"payload_swapper.exe") + L" " +
                                tandu::test::Quoted(ExcludeTrailingDelimiter(TempDir)) + L" " +
                                tandu::test::Quoted(planted) + L" " + tandu::test::Quoted(stop));
  ASSERT_TRUE(swapper);

  const bool ended = StartAndWait(false);
  tandu::test::WriteFileBytes(stop, "");
  swapper.ExitCode(30000);  // its count includes names the setup had already emptied
  ASSERT_TRUE(ended);
  EXPECT_EQ(result_.ok, 1u);
  EXPECT_FALSE(TempDirHeld());
  int files = 0;
  for (const wchar_t* folder : {L"", L"Icon\\", L"Language\\"}) {
    for (const auto& entry : tandu::test::ListDir(InstallDir + folder)) {
      if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      ++files;
      EXPECT_NE(tandu::test::ReadFileBytes(InstallDir + folder + entry.name), "MZ the user's own program")
          << Narrow(folder + entry.name);
    }
  }
  EXPECT_GT(files, 30);
}

TEST_F(WorkerFixture, APayloadThatCannotBeWrittenInstallsNothing) {
  TempDir = scratch_.Path() + L"missing\\TempInst\\";  // the folder does not exist
  ASSERT_TRUE(StartAndWait(false));
  // One line says what failed: the payload could not be brought to disk.
  ASSERT_EQ(view_.lines.size(), 1u);
  EXPECT_EQ(view_.lines[0], "Copying file: Data.dat - failed");
  EXPECT_EQ(result_.ok, 0u);
  EXPECT_EQ(result_.flags, MAKELPARAM(1, 0));
  EXPECT_FALSE(DirectoryExists(InstallDir));
}

// A pass that cannot write some of its files (folders hold their names) installs nothing, and
// what it wrote goes with the folder it wrote into.
TEST_F(WorkerFixture, AFailedPassLeavesNoStagedFilesBehind) {
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(ForceDirectories(TempDir + L"Payload\\" + std::to_wstring(i) + L"\\"));
  ASSERT_TRUE(StartAndWait(false));
  EXPECT_EQ(result_.ok, 0u);
  EXPECT_FALSE(DirectoryExists(InstallDir));
  EXPECT_FALSE(DirectoryExists(TempDir + L"Payload"));
  EXPECT_TRUE(DirectoryExists(TempDir)) << "the run's folder stays for the entry to remove";
}

// Links planted in the run's folder (where only a program that ignores the hold could put them:
// a host program under Wine) at the library's name, the stage folder's and a staged file's: the
// setup writes, moves and deletes nothing through them, so what they lead to stays as it was.
TEST_F(WorkerFixture, LinksInTheRunsFolderSendNothingElsewhere) {
  const std::wstring victim = scratch_.Path() + L"victim\\";
  ASSERT_TRUE(ForceDirectories(victim));
  for (const wchar_t* name : {L"7zxa.dll", L"Payload", L"Payload\\0"}) {
    SCOPED_TRACE(Narrow(name));
    tandu::test::WriteFileBytes(victim + L"victim.txt", "victim");
    TempDir = scratch_.Path() + L"Run-" + std::to_wstring(wcslen(name)) + L"\\";
    ASSERT_TRUE(ForceDirectories(FolderPart(TempDir + name)));
    const bool toFolder = std::wstring(name) == L"Payload";
    ASSERT_TRUE(tandu::test::MakeLinuxLink(toFolder ? ExcludeTrailingDelimiter(victim) : victim + L"victim.txt",
                                           TempDir + name));
    result_ = EndMessages{};
    ASSERT_TRUE(StartAndWait(false));
    ASSERT_TRUE(tandu::test::FileExists(victim + L"victim.txt"));
    EXPECT_EQ(tandu::test::ReadFileBytes(victim + L"victim.txt"), "victim");
    EXPECT_EQ(tandu::test::ListDir(victim).size(), 1u) << "nothing staged into the linked folder";
  }
}

// The client's own file cannot be placed (a folder holds its name): the run goes on to the end,
// the wizard is told that the installation failed, and the first installation is rolled back:
// nothing it placed stays and nothing is recorded. A copy action that does not report its result
// (a language file) does not count.
TEST_F(WorkerFixture, AReportedCopyActionThatFailsFailsTheInstallation) {
  struct Case {
    const wchar_t* blocked;
    WPARAM ok;
  };
  const Case cases[] = {{L"Tandu.exe", 0}, {L"Language\\german.xml", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.blocked));
    test::RemoveTree(ExcludeTrailingDelimiter(InstallDir));
    ASSERT_TRUE(ForceDirectories(InstallDir + c.blocked + L"\\"));
    ASSERT_TRUE(ForceDirectories(TempDir));  // each run removes it at its end
    result_ = EndMessages{};
    ASSERT_TRUE(StartAndWait(false));
    EXPECT_EQ(result_.ok, c.ok);
    EXPECT_TRUE(result_.resultBeforePage);
    EXPECT_TRUE(std::any_of(view_.lines.begin(), view_.lines.end(), [](const std::string& line) {
      return line.find("Uninstall.exe") != std::string::npos;
    })) << "the run went on";
    const bool installed = c.ok != 0;
    EXPECT_EQ(FileExists(InstallDir + L"Uninstall.exe"), installed);
    EXPECT_EQ(FileExists(InstallDir + L"Lumo.dll"), installed);
    EXPECT_EQ(!ReadRegString(HKEY_LOCAL_MACHINE, L"Software\\Tandu", L"Install_Dir").empty(), installed);
    EXPECT_EQ(
        RegKeyExists(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tandu", false),
        installed);
    EXPECT_EQ(!ReadRegString(HKEY_CURRENT_USER, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", L"Tandu").empty(),
              installed);
    EXPECT_EQ(FileExists(SMProgramsDir + L"Tandu\\Tandu.lnk"), installed);
    EXPECT_EQ(FileExists(DesktopDir + L"Tandu.lnk"), installed);
    EXPECT_TRUE(DirectoryExists(InstallDir + c.blocked)) << "what the run found stays";
    EXPECT_FALSE(DirectoryExists(InstallDir + L"~SetupRollback"));
    EXPECT_TRUE(ReadRegString(HKEY_LOCAL_MACHINE, L"Software\\Tandu", L"SetupTransaction").empty());
  }
}

// The same worker, waited for as the silent run waits.
TEST_F(WorkerFixture, WaitedForItAnswersItsResult) {
  bool doNotRestartExplorer = true;
  EXPECT_TRUE(RunInstallWorker(false, nullptr, nullptr, nullptr, nullptr, true, false, nullptr, doNotRestartExplorer));
  EXPECT_FALSE(doNotRestartExplorer);
  EXPECT_TRUE(FileExists(InstallDir + L"Tandu.exe"));
}

}  // namespace

namespace {

// A full uninstall (the mode the product's own uninstaller would use) after a first
// installation: everything goes, the per-user folders deepest first, and the kept-on-update
// lines are turned into their ordinary kinds for good.
TEST_F(WorkerFixture, FullUninstallRemovesWhatTheInstallationLeft) {
  ASSERT_TRUE(StartAndWait(false));
  ASSERT_TRUE(FileExists(DesktopDir + L"Tandu.lnk"));
  // The stand-in libraries record their registration under their own names; the installation
  // registers the three in one pass and the removal unregisters them in one.
  const wchar_t* const kRegistered = L"Software\\TanduStandIn\\Registered";
  const wchar_t* const servers[] = {L"Extension.dll", L"CtxMenu.dll", L"FileHook.dll"};
  for (const wchar_t* name : servers) {
    EXPECT_FALSE(ReadRegString(HKEY_LOCAL_MACHINE, kRegistered, name).empty()) << Narrow(name);
  }
  ASSERT_TRUE(ForceDirectories(AppDataDir + L"Tandu\\cache\\thumbs"));
  tandu::test::WriteFileBytes(AppDataDir + L"Tandu\\cache\\index.db", "data");
  ASSERT_TRUE(ForceDirectories(FavoritesDir));
  tandu::test::WriteFileBytes(FavoritesDir + L"Tandu.lnk", "link");
  const std::vector<std::wstring> before = UninstallList;

  view_ = RecordingView{};
  result_ = EndMessages{};
  ASSERT_TRUE(StartAndWait(true, false));
  EXPECT_EQ(result_.ok, 1u);
  EXPECT_EQ(result_.pageResult, 0) << "nothing was left for a restart";

  EXPECT_FALSE(DirectoryExists(InstallDir));
  EXPECT_FALSE(DirectoryExists(AppDataDir + L"Tandu"));
  EXPECT_FALSE(DirectoryExists(SMProgramsDir + L"Tandu"));
  EXPECT_FALSE(FileExists(DesktopDir + L"Tandu.lnk"));
  EXPECT_FALSE(FileExists(FavoritesDir + L"Tandu.lnk"));
  EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, L"Software\\Tandu", false));
  EXPECT_FALSE(
      RegKeyExists(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tandu", false));
  EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, kRunKey, L"Tandu"), L"");
  for (const wchar_t* name : servers) {
    EXPECT_TRUE(ReadRegString(HKEY_LOCAL_MACHINE, kRegistered, name).empty()) << Narrow(name);
  }

  ASSERT_FALSE(view_.lines.empty());
  EXPECT_EQ(view_.lines.front(), "Collecting data...");
  auto position = [&](const std::string& line) {
    return std::find(view_.lines.begin(), view_.lines.end(), line) - view_.lines.begin();
  };
  const auto thumbs = position("Deleting directory: thumbs - OK"), cache = position("Deleting directory: cache - OK");
  EXPECT_LT(thumbs, cache);
  EXPECT_LT(position("Deleting file: index.db - OK"), thumbs);
  EXPECT_LT(position("Deleting file: Tandu.lnk - OK"), static_cast<long>(view_.lines.size()));

  // The kept-on-update lines were rewritten in place to their ordinary kinds.
  ASSERT_EQ(UninstallList.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    const int code = std::stoi(Narrow(before[i].substr(0, 2)));
    const std::wstring expected = code >= 16 ? std::to_wstring(code - 5) + before[i].substr(2) : before[i];
    EXPECT_EQ(Narrow(UninstallList[i]), Narrow(expected));
  }
}

std::wstring g_workerProfile;  // the fixture's profile: its scratch folder
int g_workerRedirectedCsidl = -1;
std::wstring g_workerRedirectedTo;  // where the user's settings point that per-user folder
std::wstring WorkerFolder(int csidl) {
  if (csidl == g_workerRedirectedCsidl) return g_workerRedirectedTo;
  switch (csidl) {
    case CSIDL_PROFILE: return g_workerProfile;
    case CSIDL_APPDATA: return g_workerProfile + L"AppData";
    case CSIDL_PROGRAMS: return g_workerProfile + L"Programs";
    case CSIDL_DESKTOPDIRECTORY: return g_workerProfile + L"Desktop";
    case CSIDL_FAVORITES: return g_workerProfile + L"Favorites";
    default: return GetSpecialFolder(csidl);
  }
}

// The per-user folders come from the user's own settings. Pointed outside the profile (by name,
// or through a link inside it), a full uninstall deletes nothing there and schedules nothing: the
// stand-ins planted where the product's items would be stay.
TEST_F(WorkerFixture, FullUninstallLeavesPerUserFoldersOutsideTheProfile) {
  const std::wstring root = scratch_.Path();
  tandu::test::ScratchDir outside(L"tandu-outside");
  const std::wstring planted[] = {outside / L"Tandu.lnk", outside / L"Tandu\\Tandu.lnk",
                                  outside / L"Tandu\\cache\\index.db"};
  const std::wstring out = ExcludeTrailingDelimiter(outside.Path());
  ASSERT_TRUE(ForceDirectories(outside / L"Tandu\\cache"));
  // Links inside the profile that lead out of it: in a folder's place, at the product's folder's
  // name, and the profile's Links folder ("$PROFILE$Links\Tandu.lnk", in every run).
  ASSERT_TRUE(tandu::test::MakeLinuxLink(out, root + L"Linked"));
  ASSERT_TRUE(ForceDirectories(root + L"Menu"));
  ASSERT_TRUE(tandu::test::MakeLinuxLink(outside / L"Tandu", root + L"Menu\\Tandu"));
  ASSERT_TRUE(tandu::test::MakeLinuxLink(out, root + L"Links"));
  const struct {
    int csidl;
    std::wstring folder;
  } cases[] = {
      {CSIDL_DESKTOPDIRECTORY, out},
      {CSIDL_FAVORITES, out},
      {CSIDL_APPDATA, out},
      {CSIDL_PROGRAMS, out},
      {CSIDL_DESKTOPDIRECTORY, root + L"..\\" + FileNamePart(out)},
      {CSIDL_APPDATA, root + L"..\\" + FileNamePart(out)},
      {CSIDL_DESKTOPDIRECTORY, root + L"Linked"},
      {CSIDL_APPDATA, root + L"Linked"},
      {CSIDL_PROGRAMS, root + L"Menu"},
  };
  const std::wstring installDir = InstallDir, tempDir = TempDir;
  g_workerProfile = root;
  FolderServices.specialFolder = WorkerFolder;
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.folder) + " for " + std::to_string(c.csidl));
    g_workerRedirectedCsidl = c.csidl;
    g_workerRedirectedTo = c.folder;
    ASSERT_TRUE(ForceDirectories(outside / L"Tandu\\cache"));
    for (const std::wstring& path : planted) tandu::test::WriteFileBytes(path, "planted");
    ASSERT_TRUE(InitFolders());
    InstallDir = installDir;
    TempDir = tempDir;
    view_ = RecordingView{};
    result_ = EndMessages{};
    ASSERT_TRUE(StartAndWait(true, false));
    EXPECT_EQ(result_.ok, 1u);
    EXPECT_EQ(result_.pageResult, 0) << "nothing was left for a restart";
    for (const std::wstring& path : planted) {
      EXPECT_TRUE(tandu::test::FileExists(path) && tandu::test::ReadFileBytes(path) == "planted") << Narrow(path);
    }
  }
  g_workerRedirectedCsidl = -1;
  EXPECT_TRUE(tandu::test::RemoveLinuxLink(root + L"Links"));
  EXPECT_TRUE(tandu::test::RemoveLinuxLink(root + L"Menu\\Tandu"));
  EXPECT_TRUE(tandu::test::RemoveLinuxLink(root + L"Linked"));
}

}  // namespace

namespace {

// Every file below dir with its bytes (relative names).
std::map<std::wstring, std::string> FilesBelow(const std::wstring& dir, const std::wstring& relative = L"") {
  std::map<std::wstring, std::string> files;
  for (const auto& entry : tandu::test::ListDir(dir + relative)) {
    if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) {
      const auto below = FilesBelow(dir, relative + entry.name + L"\\");
      files.insert(below.begin(), below.end());
    } else {
      files[relative + entry.name] = tandu::test::ReadFileBytes(dir + relative + entry.name);
    }
  }
  return files;
}

}  // namespace

// An update on a drive with room for one installation but not for the new files beside the
// earlier ones (a 1 MiB tmpfs mapped as drive T:): a file cannot be placed, the update is rolled
// back, the earlier installation is there byte for byte, and the wizard is told that the update
// failed (the earlier installation kept). Needs a machine where the test may mount a file system.
TEST_F(WorkerFixture, AnUpdateOnAFullDriveKeepsTheEarlierInstallation) {
  char prefix[MAX_PATH] = {};
  ASSERT_GT(GetEnvironmentVariableA("WINEPREFIX", prefix, MAX_PATH), 0u);
  const std::string mount = std::string(prefix) + ".full-drive";
  const std::string mark = std::string(prefix) + ".full-drive-mark";
  tandu::test::StartHostShell("rm -f '" + mark + "'; mkdir -p '" + mount + "' && (mountpoint -q '" + mount +
                              "' || mount -t tmpfs -o size=1m,mode=755 tmpfs '" + mount + "') 2>/dev/null && rm -rf '" +
                              mount + "'/* && ln -sfn '" + mount + "' '" + prefix + "/dosdevices/t:' && echo ok > '" +
                              mark + "'; [ -f '" + mark + "' ] || echo no > '" + mark + "'");
  const std::wstring markPath = L"Z:" + tandu::test::Widen(mark);
  ASSERT_TRUE(tandu::test::WaitUntil("the drive's mount", [&] { return tandu::test::FileExists(markPath); }));
  if (tandu::test::ReadFileBytes(markPath).rfind("ok", 0) != 0) GTEST_SKIP() << "no small drive can be mounted here";
  struct Unmount {
    std::string mount, prefix;
    ~Unmount() { tandu::test::StartHostShell("rm -f '" + prefix + "/dosdevices/t:'; umount '" + mount + "'"); }
  } unmount{mount, prefix};
  ASSERT_TRUE(tandu::test::WaitUntil("drive T:", [] { return DirectoryExists(L"T:\\"); }));

  InstallDir = L"T:\\Tandu\\";
  ASSERT_TRUE(StartAndWait(false));
  ASSERT_EQ(result_.ok, 1u) << "the first installation fits";
  std::map<std::wstring, std::string> earlier = FilesBelow(InstallDir);
  ASSERT_GT(earlier.size(), 30u);
  for (auto& [name, bytes] : earlier) {
    bytes += "earlier";
    tandu::test::WriteFileBytes(InstallDir + name, bytes);
  }
  const std::wstring runValue = ReadRegString(HKEY_CURRENT_USER, kRunKey, L"Tandu");
  ASSERT_FALSE(runValue.empty());

  PrevInstallDir = InstallDir;
  ASSERT_TRUE(ForceDirectories(TempDir));
  result_ = EndMessages{};
  view_.lines.clear();
  ASSERT_TRUE(StartAndWait(false));
  EXPECT_EQ(result_.ok, 0u);
  EXPECT_EQ(result_.flags & 0xFFFF0000, MAKELPARAM(0, 1)) << "told as an update: the earlier one is kept";
  EXPECT_TRUE(FilesBelow(InstallDir) == earlier) << "the earlier installation, byte for byte";
  EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, kRunKey, L"Tandu"), runValue);
  EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tandu",
                          L"UninstallString"),
            L"\"" + InstallDir + L"Uninstall.exe\"");
  EXPECT_TRUE(std::any_of(view_.lines.begin(), view_.lines.end(), [](const std::string& line) {
    return line.find(" - failed") != std::string::npos;
  })) << "the details say what failed";
  EXPECT_TRUE(ReadRegString(HKEY_LOCAL_MACHINE, L"Software\\Tandu", L"SetupTransaction").empty());
  InstallDir = scratch_.Path() + L"Program Files\\Tandu\\";
  tandu::test::RemoveTree(L"T:\\Tandu");
}

// The installation's Icon and Language folders are links to someone else's folders (planted
// while the folder was open to others): the update writes, moves and deletes nothing there, and
// the icons it cannot place fail it (the earlier installation stays).
TEST_F(WorkerFixture, AnUpdateWritesNothingThroughLinksInTheInstallationFolder) {
  ASSERT_TRUE(StartAndWait(false));
  ASSERT_EQ(result_.ok, 1u) << ::testing::PrintToString(view_.lines);
  const std::wstring victim = scratch_.Path() + L"victim\\";
  for (const wchar_t* folder : {L"Icon", L"Language"}) {
    ASSERT_TRUE(ForceDirectories(victim + folder + L"\\"));
    tandu::test::WriteFileBytes(victim + folder + L"\\state_on.ico", "victim");
    tandu::test::WriteFileBytes(victim + folder + L"\\german.xml", "victim");
    tandu::test::RemoveTree(InstallDir + folder);
    ASSERT_TRUE(tandu::test::MakeLinuxLink(victim + folder, InstallDir + folder));
  }
  const std::string client = tandu::test::ReadFileBytes(InstallDir + L"Tandu.exe");
  tandu::test::WriteFileBytes(InstallDir + L"Tandu.exe", client + "earlier");

  PrevInstallDir = InstallDir;
  ASSERT_TRUE(ForceDirectories(TempDir));
  result_ = EndMessages{};
  ASSERT_TRUE(StartAndWait(false));
  EXPECT_EQ(result_.ok, 0u);
  for (const wchar_t* folder : {L"Icon", L"Language"}) {
    SCOPED_TRACE(Narrow(folder));
    const auto entries = tandu::test::ListDir(victim + folder);
    EXPECT_EQ(entries.size(), 2u);
    EXPECT_EQ(tandu::test::ReadFileBytes(victim + folder + L"\\state_on.ico"), "victim");
    EXPECT_EQ(tandu::test::ReadFileBytes(victim + folder + L"\\german.xml"), "victim");
  }
  EXPECT_EQ(tandu::test::ReadFileBytes(InstallDir + L"Tandu.exe"), client + "earlier");
  for (const wchar_t* folder : {L"Icon", L"Language"}) {
    const std::wstring link = InstallDir + folder;  // while what it leads to is there
    EXPECT_TRUE(tandu::test::RemoveLinuxLink(link));
  }
}
