#include "app/program_entry.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>

#include "core/folders.h"
#include "app/run_modes.h"
#include "sysutil/registry.h"
#include "sysutil/system_paths.h"
#include "pending_operations.h"
#include "saved_globals.h"
#include "test_support.h"

using namespace tandu;
using tandu::test::Narrow;

namespace {

struct Recorded {
  bool admin = true;
  bool wizardThrows = false;
  int relaunches = 0, informations = 0, wizards = 0;
  std::wstring relaunchPath, relaunchParams, caption, text, tempDirDuringWizard;
  std::vector<std::wstring> removed;
} g;

EntryCalls FakeServices() {
  return {
      [] { return g.admin; },
      [](const std::wstring& path, const std::wstring& params, int) {
        ++g.relaunches;
        g.relaunchPath = path;
        g.relaunchParams = params;
        return true;
      },
      [](const std::wstring& caption, const std::wstring& text, int) {
        ++g.informations;
        g.caption = caption;
        g.text = text;
      },
      [] {
        ++g.wizards;
        g.tempDirDuringWizard = DirectoryExists(TempDir) ? TempDir : L"";
        if (g.wizardThrows) throw std::runtime_error("a window failed");
      },
  };
}

// As FakeServices, with a folder removal that records what it removed.
EntryCalls FakeServicesRemovingTempDir() {
  EntryCalls services = FakeServices();
  services.removeTempDir = [](const std::wstring& dir) {
    g.removed.push_back(dir);
    ReleaseTempDir(true);  // the entry holds the folder it made until the end
  };
  return services;
}

struct PathCase {
  bool admin;
  std::vector<std::wstring> args;
  int relaunches;
  const wchar_t* relaunchParams;
  const wchar_t* informationText;
  int wizards;
};

TEST(ProgramEntry, ChoosesOneOfThreePaths) {
  tandu::test::RegKeyCleanup product(HKEY_LOCAL_MACHINE, L"Software\\Tandu");
  tandu::test::SavedGlobals saved(SilentMode, AdminRelaunch);
  const PathCase cases[] = {
      {false, {}, 1, L"/admin", L"", 0},
      {false, {L"/silent"}, 1, L"/admin /silent", L"", 0},
      {false, {L"/admin"}, 0, L"", L"You have no administrator rights to launch the installation!", 0},
      {false, {L"/admin", L"/silent"}, 0, L"", L"You have no administrator rights to launch the installation!", 0},
      {true, {}, 0, L"", L"", 1},
      {true, {L"/admin"}, 0, L"", L"", 1},
      // A silent run without an earlier installation ends at once.
      {true, {L"/silent"}, 0, L"", L"", 0},
  };
  for (const auto& c : cases) {
    g = Recorded{};
    g.admin = c.admin;
    SilentMode = AdminRelaunch = false;
    TempDir.clear();

    EXPECT_EQ(RunProgram(c.args, FakeServices()), 0);

    SCOPED_TRACE(Narrow(c.relaunchParams) + "|" + std::to_string(c.args.size()));
    EXPECT_EQ(g.relaunches, c.relaunches);
    EXPECT_EQ(Narrow(g.relaunchParams), Narrow(c.relaunchParams));
    if (c.relaunches) {
      EXPECT_EQ(Narrow(g.relaunchPath), Narrow(OwnExecutablePath()));
    }
    EXPECT_EQ(Narrow(g.text), Narrow(c.informationText));
    if (g.informations) {
      EXPECT_EQ(Narrow(g.caption), "Error");
    }
    EXPECT_EQ(g.wizards, c.wizards);
    if (c.admin) {
      // The setup's temporary folder exists before the run-mode choice.
      EXPECT_TRUE(DirectoryExists(TempDir)) << Narrow(TempDir);
      RemoveDirectoryW(TempDir.c_str());
    }
  }
}

// The real program, started as a user would: a silent run on a machine without an earlier
// installation exits at once with code 0 and installs nothing.
TEST(ProgramEntry, SilentRunWithoutEarlierInstallationEndsAtOnce) {
  tandu::test::RegKeyCleanup product(HKEY_LOCAL_MACHINE, L"Software\\Tandu");
  ASSERT_TRUE(InitFolders());
  const std::wstring installDir = InstallDir;
  ASSERT_FALSE(DirectoryExists(installDir));

  const DWORD start = GetTickCount();
  EXPECT_EQ(tandu::test::RunProcess(L"\"" + tandu::test::ExeDir() + L"TanduSetup.exe\" /silent", 30000), 0);
  EXPECT_LT(GetTickCount() - start, 15000u);
  EXPECT_FALSE(DirectoryExists(installDir));
  EXPECT_FALSE(FindWindowW(L"fMain", nullptr));
}

// Libraries planted beside a program under the names of libraries the system does not protect.
// Run by ctest as app_planted_library_test, with the overrides that make Wine search a program's
// own folder for them first, as Windows does. The controls show that a static import and a plain
// load take the planted library under these settings; the setup's way of loading one does not.
// (Wine's own user32 imports version.dll, so under Wine any window-using program, the setup too,
// loads a planted version.dll; the setup's import table is checked by app_import_table_*_test.)
TEST(ProgramEntry, PlantedLibraryBesideTheProgramIsNotLoaded) {
  wchar_t overrides[1024] = {};
  GetEnvironmentVariableW(L"WINEDLLOVERRIDES", overrides, 1024);
  ASSERT_NE(std::wstring(overrides).find(L"version,winhttp=n,b"), std::wstring::npos)
      << "run as app_planted_library_test";
  tandu::test::ScratchDir downloads(L"tandu downloads");
  for (const wchar_t* name : {L"TanduSetup.exe", L"version_importer.exe", L"library_probe.exe"}) {
    ASSERT_TRUE(CopyFileW((tandu::test::ExeDir() + name).c_str(), (downloads / name).c_str(), FALSE));
  }
  for (const wchar_t* name : {L"version.dll", L"winhttp.dll"}) {
    ASSERT_TRUE(CopyFileW((tandu::test::ExeDir() + L"planted_library.dll").c_str(), (downloads / name).c_str(), FALSE));
  }
  const std::wstring versionMarker = downloads / L"version.dll.loaded",
                     winhttpMarker = downloads / L"winhttp.dll.loaded";
  const auto run = [&](const std::wstring& args) {
    DeleteFileW(versionMarker.c_str());
    DeleteFileW(winhttpMarker.c_str());
    return tandu::test::RunProcess(L"\"" + (downloads / args), 30000);
  };

  run(L"version_importer.exe\"");
  EXPECT_TRUE(tandu::test::FileExists(versionMarker)) << "a static import takes the planted library";
  EXPECT_EQ(run(L"library_probe.exe\" /plain"), 0);
  EXPECT_TRUE(tandu::test::FileExists(winhttpMarker)) << "a load by bare name takes the planted library";

  EXPECT_EQ(run(L"library_probe.exe\""), 0);
  EXPECT_FALSE(tandu::test::FileExists(winhttpMarker)) << "LoadSystemLibrary takes the System folder's";

  tandu::test::RegKeyCleanup product(HKEY_LOCAL_MACHINE, L"Software\\Tandu");
  EXPECT_EQ(run(L"TanduSetup.exe\" /silent"), 0) << "the setup runs beside planted libraries";
}

// The setup's own temporary folder goes on every way out once it was made; an exception that
// reaches the entry ends the run with exit code 0.
TEST(ProgramEntry, TempDirIsRemovedOnEveryWayOut) {
  tandu::test::RegKeyCleanup product(HKEY_LOCAL_MACHINE, L"Software\\Tandu");
  tandu::test::SavedGlobals saved(SilentMode);
  const struct {
    std::vector<std::wstring> args;
    bool wizardThrows;
  } cases[] = {{{}, false}, {{}, true}, {{L"/silent"}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.args.size()) + (c.wizardThrows ? " throws" : ""));
    g = Recorded{};
    g.wizardThrows = c.wizardThrows;
    SilentMode = AdminRelaunch = false;

    EXPECT_EQ(RunProgram(c.args, FakeServicesRemovingTempDir()), 0);

    ASSERT_EQ(g.removed.size(), 1u);
    EXPECT_EQ(Narrow(g.removed[0]), Narrow(TempDir));
    EXPECT_FALSE(DirectoryExists(TempDir));
    if (g.wizards) {
      EXPECT_EQ(Narrow(g.tempDirDuringWizard), Narrow(TempDir));
    }
  }
}

// No temporary folder can be made (the temporary path lies under a file): the user is told so.
std::wstring g_blockedTempPath;

TEST(ProgramEntry, TempDirThatCannotBeMadeIsReported) {
  tandu::test::RegKeyCleanup product(HKEY_LOCAL_MACHINE, L"Software\\Tandu");
  tandu::test::ScratchDir scratch;
  tandu::test::WriteFileBytes(scratch / L"file", "a file, not a folder");
  g_blockedTempPath = scratch / L"file\\temp\\";
  tandu::test::SavedGlobals saved(FolderServices);
  FolderServices.tempPath = [] { return g_blockedTempPath; };
  g = Recorded{};
  SilentMode = AdminRelaunch = false;

  EXPECT_EQ(RunProgram({}, FakeServicesRemovingTempDir()), 0);

  EXPECT_EQ(g.wizards, 0);
  EXPECT_EQ(g.informations, 1);
  EXPECT_EQ(Narrow(g.caption), "Error");
  EXPECT_EQ(Narrow(g.text), Narrow(TempDirErrorText));
  EXPECT_TRUE(g.removed.empty()) << "a folder the setup did not make is never removed";
}

// A folder the shell cannot supply: the program refuses with its error.
TEST(ProgramEntry, MissingProgramFilesFolderIsReported) {
  tandu::test::RegKeyCleanup product(HKEY_LOCAL_MACHINE, L"Software\\Tandu");
  tandu::test::SavedGlobals saved(FolderServices);
  FolderServices.specialFolder = [](int csidl) {
    return csidl == 38 || csidl == 42 ? std::wstring() : GetSpecialFolder(csidl);
  };
  g = Recorded{};
  SilentMode = AdminRelaunch = false;

  EXPECT_EQ(RunProgram({}, FakeServicesRemovingTempDir()), 0);

  EXPECT_EQ(g.wizards, 0);
  EXPECT_EQ(Narrow(g.caption), "Error");
  EXPECT_EQ(Narrow(g.text), "You have no administrator rights to launch the application!");
  EXPECT_TRUE(g.removed.empty());
}

// The real program, with the user's temporary path redirected to a folder of the test's own: a
// silent run that installs nothing makes its folder under the system's temporary folder, never
// under the user's, and leaves none behind.
// The real program over an earlier installation recorded at a link (to a folder holding a client):
// the silent run ends at once and changes nothing, there or in the default folder.
TEST(ProgramEntry, ASilentRunOverARecordedLinkChangesNothing) {
  tandu::test::RegKeyCleanup product(HKEY_LOCAL_MACHINE, L"Software\\Tandu");
  ASSERT_TRUE(InitFolders());
  tandu::test::ScratchDir scratch;
  ASSERT_TRUE(CreateDirectoryW((scratch / L"victim").c_str(), nullptr));
  tandu::test::WriteFileBytes(scratch / L"victim\\Tandu.exe", "not the setup's");
  ASSERT_TRUE(tandu::test::MakeLinuxLink(scratch / L"victim", scratch / L"Tandu"));
  ASSERT_TRUE(tandu::test::CreateRegKey(HKEY_LOCAL_MACHINE, L"Software\\Tandu"));
  ASSERT_TRUE(WriteRegString(HKEY_LOCAL_MACHINE, L"Software\\Tandu", L"Install_Dir", scratch / L"Tandu"));

  EXPECT_EQ(tandu::test::RunProcess(L"\"" + tandu::test::ExeDir() + L"TanduSetup.exe\" /silent", 30000), 0);
  const std::vector<tandu::test::DirEntry> entries = tandu::test::ListDir(scratch / L"victim");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(tandu::test::ReadFileBytes(scratch / L"victim\\Tandu.exe"), "not the setup's");
  EXPECT_FALSE(DirectoryExists(InstallDir));
  EXPECT_EQ(Narrow(ReadRegString(HKEY_LOCAL_MACHINE, L"Software\\Tandu", L"Install_Dir")), Narrow(scratch / L"Tandu"));
}

TEST(ProgramEntry, SilentRunLeavesNoTemporaryFolder) {
  tandu::test::RegKeyCleanup product(HKEY_LOCAL_MACHINE, L"Software\\Tandu");
  tandu::test::ScratchDir temp(L"tandu temp");
  const auto systemTempFolders = [] {
    std::vector<std::wstring> names;
    for (const auto& entry : tandu::test::ListDir(GetSystemTempDir(), L"TempInst*")) names.push_back(entry.name);
    return names;
  };
  const std::vector<std::wstring> before = systemTempFolders();
  const std::vector<std::wstring> pendingBefore = tandu::test::PendingDeletionsUnder(GetSystemTempDir() + L"TempInst");
  int exitCode = -1;
  {
    const tandu::test::SavedEnvironment savedTemp({L"TEMP", L"TMP"});
    SetEnvironmentVariableW(L"TEMP", ExcludeTrailingDelimiter(temp.Path()).c_str());
    SetEnvironmentVariableW(L"TMP", ExcludeTrailingDelimiter(temp.Path()).c_str());
    exitCode = tandu::test::RunProcess(L"\"" + tandu::test::ExeDir() + L"TanduSetup.exe\" /silent", 30000);
  }

  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(tandu::test::ListDir(temp.Path()).empty());
  EXPECT_EQ(systemTempFolders(), before);
  EXPECT_EQ(tandu::test::PendingDeletionsUnder(GetSystemTempDir() + L"TempInst"), pendingBefore)
      << "removed through its hold, never scheduled by its name";
}

}  // namespace
