// TanduSetup.exe /silent over an earlier installation, as a user's machine would see it: the real
// program, the real folders of the Wine prefix, the stand-in client running and one registered
// shell extension held open.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <set>

#include "core/folders.h"
#include "engine/install_worker.h"
#include "engine/install_manifest.h"
#include "engine/dir_tree_removal.h"
#include "installation_cleanup.h"
#include "setup_run_fixture.h"
#include "pending_operations.h"
#include "sysutil/registry.h"
#include "sysutil/system_paths.h"
#include "test_support.h"
#include "sysutil/main_thread_call.h"

using namespace tandu;
using tandu::test::Narrow;

namespace {

const wchar_t* const kUninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tandu";
const wchar_t* const kRunKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t* const kGuid = L"{11111111-2222-3333-4444-555555555555}";

int RunSilentSetup(const std::wstring& setup = tandu::test::ExeDir() + L"TanduSetup.exe") {
  return tandu::test::RunProcess(L"\"" + setup + L"\" /silent", 300000);
}

// The client's recorded command lines, one per start.
std::string ClientStarts(DWORD waitMs) {
  const std::wstring args = InstallDir + L"Tandu.exe.args";
  std::string text;
  tandu::test::WaitUntil(
      "the client's start with -update",
      [&] {
        if (tandu::test::FileExists(args)) text = tandu::test::ReadFileBytes(args);
        return text.find("-update") != std::string::npos;
      },
      waitMs);
  return text;
}

class SilentUpdate : public tandu::test::SetupRunFixture {
 protected:
  void TearDown() override {
    held_.Reset();
    SetupRunFixture::TearDown();
  }

  // A first installation into the default folder, as a wizard run would leave it.
  void InstallEarlier() {
    ASSERT_TRUE(ForceDirectories(TempDir));
    bool doNotRestart = false;
    ASSERT_TRUE(RunInstallWorker(false, nullptr, nullptr, nullptr, nullptr, true, false, nullptr, doNotRestart));
    ASSERT_TRUE(WriteRegString(HKEY_LOCAL_MACHINE, L"Software\\Tandu", L"guid", kGuid));
    // The installation does not wait for its registrations.
    ASSERT_TRUE(tandu::test::WaitUntilNoProcess(L"regsvr32.exe"));
  }

  win::Library held_;
};

TEST_F(SilentUpdate, ReplacesTheEarlierInstallationAndRestartsTheClient) {
  InstallEarlier();
  tandu::test::WriteFileBytes(FavoritesDir + L"Tandu.lnk", "kept on update");
  const std::string startMenuLink = tandu::test::ReadFileBytes(SMProgramsDir + L"Tandu\\Tandu.lnk");

  // The client runs, and Explorer holds one of the shell extensions. On 64-bit Windows that is the
  // 64-bit one, which the 32-bit build cannot load: mapped as an image, the file is locked as a
  // loaded library's is (no writing or deleting, renaming allowed), in either width.
  const tandu::test::StartedProcess client = tandu::test::StartProcess(L"\"" + InstallDir + L"Tandu.exe\" -startup");
  ASSERT_TRUE(client);
  ASSERT_TRUE(tandu::test::WaitUntil("the client's window", [] { return FindWindowW(L"fMain", nullptr) != nullptr; }));
  held_ =
      win::Library(LoadLibraryExW((InstallDir + L"Extension.dll").c_str(), nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE));
  ASSERT_TRUE(held_);

  const std::wstring tempInst = GetSystemTempDir() + L"TempInst";
  const std::vector<std::wstring> pendingBefore = tandu::test::PendingDeletionsUnder(tempInst);
  EXPECT_EQ(RunSilentSetup(), 0);

  EXPECT_TRUE(client.Ended()) << "the running client was closed";
  // The setup's own folder went through its hold: nothing of it waits for the next start.
  EXPECT_EQ(tandu::test::PendingDeletionsUnder(tempInst), pendingBefore);
  EXPECT_EQ(ClientStarts(10000), "-startup\r\n-update -norestart\r\n");

  // The locked library went aside into the setup's own folder and is deleted at the next start,
  // the folder after it; its replacement is in place. The installation folder is never queued.
  EXPECT_TRUE(FileExists(InstallDir + L"Extension.dll"));
  EXPECT_FALSE(FileExists(InstallDir + L"Extension.dll.bak"));
  const auto pending = tandu::test::PendingDeletionsUnder(InstallDir);
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(FolderPart(pending[0]), InstallDir + L"~SetupRollback\\");
  EXPECT_EQ(pending[1], InstallDir + L"~SetupRollback");
  EXPECT_TRUE(ReadRegString(HKEY_LOCAL_MACHINE, L"Software\\Tandu", L"SetupTransaction").empty());

  // Kept on update: the Favorites link and the Start-menu shortcuts.
  EXPECT_TRUE(FileExists(FavoritesDir + L"Tandu.lnk"));
  EXPECT_EQ(tandu::test::ReadFileBytes(SMProgramsDir + L"Tandu\\Tandu.lnk"), startMenuLink);
  // Kept values, rewritten values.
  EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, L"Software\\Tandu", L"guid"), kGuid);
  EXPECT_EQ(Narrow(ReadRegString(HKEY_LOCAL_MACHINE, L"Software\\Tandu", L"Source")), "Lumo");
  EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, L"Software\\Tandu", L"Install_Dir"),
            ExcludeTrailingDelimiter(InstallDir));
  EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, kRunKey, L"Tandu"), L"\"" + InstallDir + L"Tandu.exe\" -startup");
  EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, kUninstallKey, L"UninstallString"),
            L"\"" + InstallDir + L"Uninstall.exe\"");
}

// An update that fails (the installation's Icon folder is a link to someone else's folder, so no
// icon can be placed): nothing is written there, the earlier installation stays byte for byte,
// and the earlier client, which the run closed, is started again as at logon, never with
// "-update".
TEST_F(SilentUpdate, AFailedUpdateKeepsTheEarlierInstallationAndStartsItsClientAgain) {
  InstallEarlier();
  const std::string client = tandu::test::ReadFileBytes(InstallDir + L"Tandu.exe") + "earlier";
  tandu::test::WriteFileBytes(InstallDir + L"Tandu.exe", client);
  tandu::test::ScratchDir victim(L"tandu-victim");
  tandu::test::WriteFileBytes(victim / L"state_on.ico", "victim");
  tandu::test::RemoveTree(InstallDir + L"Icon");
  ASSERT_TRUE(tandu::test::MakeLinuxLink(ExcludeTrailingDelimiter(victim.Path()), InstallDir + L"Icon"));
  const tandu::test::StartedProcess running = tandu::test::StartProcess(L"\"" + InstallDir + L"Tandu.exe\" -startup");
  ASSERT_TRUE(running);
  ASSERT_TRUE(tandu::test::WaitUntil("the client's window", [] { return FindWindowW(L"fMain", nullptr) != nullptr; }));

  EXPECT_EQ(RunSilentSetup(), 0);

  EXPECT_TRUE(running.Ended()) << "the running client was closed";
  const std::wstring args = InstallDir + L"Tandu.exe.args";
  std::string starts;
  EXPECT_TRUE(tandu::test::WaitUntil("the earlier client's second start", [&] {
    starts = tandu::test::FileExists(args) ? tandu::test::ReadFileBytes(args) : "";
    return starts == "-startup\r\n-startup\r\n";
  })) << starts;
  EXPECT_EQ(tandu::test::ReadFileBytes(InstallDir + L"Tandu.exe"), client);
  EXPECT_EQ(tandu::test::ListDir(victim.Path()).size(), 1u);
  EXPECT_EQ(tandu::test::ReadFileBytes(victim / L"state_on.ico"), "victim");
  EXPECT_FALSE(DirectoryExists(InstallDir + L"~SetupRollback"));
  EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, kRunKey, L"Tandu"), L"\"" + InstallDir + L"Tandu.exe\" -startup");
  if (HWND window = FindWindowW(L"fMain", nullptr)) tandu::test::CloseWindowAndWait(window);
  // The link goes while what it leads to is there (Wine lists one that leads nowhere not at all).
  const std::wstring link = InstallDir + L"Icon";
  EXPECT_TRUE(tandu::test::RemoveLinuxLink(link));
}

void RecordGoneInstallation() {
  tandu::test::RemoveTree(L"C:\\Gone");
  ASSERT_TRUE(ForceDirectories(InstallDir));
  ASSERT_TRUE(tandu::test::CreateRegKey(HKEY_LOCAL_MACHINE, L"Software\\Tandu"));
  ASSERT_TRUE(WriteRegString(HKEY_LOCAL_MACHINE, L"Software\\Tandu", L"Install_Dir", L"C:\\Gone\\Tandu"));
  RemoveDirectoryW(ExcludeTrailingDelimiter(InstallDir).c_str());
}

// The update replaces the recorded installation where it is: a recorded folder that is gone is
// made again there (the Run value, the programs-list entry and Install_Dir keep naming it).
TEST_F(SilentUpdate, ARecordedFolderThatIsGoneSkipsTheUninstallButStillKeepsTheShortcuts) {
  RecordGoneInstallation();
  const std::wstring defaultDir = InstallDir;
  InstallDir = L"C:\\Gone\\Tandu\\";

  EXPECT_EQ(RunSilentSetup(), 0);
  EXPECT_TRUE(FileExists(InstallDir + L"Tandu.exe"));
  EXPECT_FALSE(DirectoryExists(defaultDir)) << "no second copy in the default folder";
  EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, kRunKey, L"Tandu"), L"\"" + InstallDir + L"Tandu.exe\" -startup");
  EXPECT_FALSE(DirectoryExists(SMProgramsDir + L"Tandu")) << "an update never makes the Start-menu entries";
  EXPECT_FALSE(FileExists(DesktopDir + L"Tandu.lnk"));
  EXPECT_EQ(Narrow(ReadRegString(HKEY_LOCAL_MACHINE, L"Software\\Tandu", L"Install_Dir")), "C:\\Gone\\Tandu");
  EXPECT_EQ(ClientStarts(10000), "-update\r\n") << "first registrations ask for an Explorer restart";
  tandu::test::RemoveInstallation();  // the one in the recorded folder
  tandu::test::RemoveTree(L"C:\\Gone");
  InstallDir = defaultDir;
}

// Saved under the client's name, the setup closes "Tandu.exe" processes but not itself: the
// update still runs and the client is started.
TEST_F(SilentUpdate, SetupNamedLikeTheClientDoesNotEndItself) {
  RecordGoneInstallation();
  tandu::test::ScratchDir downloads(L"tandu named");
  ASSERT_TRUE(
      CopyFileW((tandu::test::ExeDir() + L"TanduSetup.exe").c_str(), (downloads / L"Tandu.exe").c_str(), FALSE));

  const std::wstring defaultDir = InstallDir;
  InstallDir = L"C:\\Gone\\Tandu\\";  // where the update goes

  EXPECT_EQ(RunSilentSetup(downloads / L"Tandu.exe"), 0);
  EXPECT_TRUE(FileExists(InstallDir + L"Tandu.exe"));
  EXPECT_EQ(ClientStarts(10000), "-update\r\n");
  tandu::test::RemoveInstallation();  // the one in the recorded folder
  tandu::test::RemoveTree(L"C:\\Gone");
  InstallDir = defaultDir;
}

// A path of the build machine as Wine shows it (drive Z: is the file system's root).
std::wstring FromBuildMachine(std::wstring path) {
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return L"Z:" + path;
}

// The setup as shipped, signed with Authenticode (by app_signed_setup_test): it still reads its
// own resources, replaces a running installation and restarts the client.
class SignedSetup : public SilentUpdate {};

TEST_F(SignedSetup, UpdatesTheEarlierInstallationFromItsOwnPayload) {
  const std::wstring signedSetup = FromBuildMachine(TANDU_SIGNED_SETUP);
  ASSERT_TRUE(FileExists(signedSetup)) << "app_signed_setup_test makes it";
  InstallEarlier();
  DeleteFileW((InstallDir + L"Tandu.exe").c_str());

  EXPECT_EQ(RunSilentSetup(signedSetup), 0);

  // The client came from the signed setup's payload, byte for byte.
  EXPECT_EQ(tandu::test::ReadFileBytes(InstallDir + L"Tandu.exe"),
            tandu::test::ReadFileBytes(FromBuildMachine(TANDU_PAYLOAD_CLIENT)));
  EXPECT_TRUE(FileExists(InstallDir + L"Extension.dll"));
  EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, kUninstallKey, L"UninstallString"),
            L"\"" + InstallDir + L"Uninstall.exe\"");
  EXPECT_EQ(ClientStarts(10000), "-update -norestart\r\n");
}

}  // namespace
