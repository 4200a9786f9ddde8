#include "worker_fixture.h"

#include "core/folders.h"
#include "engine/install_manifest.h"
#include "engine/install_worker.h"
#include "engine/platform_checks.h"
#include "sysutil/message_pump.h"
#include "sysutil/system_paths.h"
#include "sysutil/main_thread_call.h"

#include <tlhelp32.h>

#include <set>

namespace tandu {

const wchar_t* const kRunKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

namespace {

EndMessages* g_messages = nullptr;

LRESULT CALLBACK WizardProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_SETRESULT && g_messages) {
    g_messages->ok = wp;
    g_messages->flags = lp;
    // True when the result arrives while no page change has been seen; a result that comes second
    // leaves it false.
    g_messages->resultBeforePage = !g_messages->pageChanged;
    return 0;
  }
  if (msg == WM_CHANGEPAGE && g_messages) {
    g_messages->pageResult = lp;
    g_messages->pageChanged = true;
    return 0;
  }
  return DefWindowProcW(wnd, msg, wp, lp);
}

std::set<DWORD> ThreadsOfThisProcess() {
  std::set<DWORD> ids;
  win::Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  if (!snapshot) return ids;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot.Get(), &entry); more; more = Thread32Next(snapshot.Get(), &entry)) {
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ids.insert(entry.th32ThreadID);
  }
  return ids;
}

// The thread of this process that was not among before (the one a call just started), opened to be
// waited for; none when there is not exactly one.
win::Handle OpenNewThread(const std::set<DWORD>& before) {
  DWORD started = 0;
  for (DWORD id : ThreadsOfThisProcess()) {
    if (before.count(id)) continue;
    if (started) return {};
    started = id;
  }
  return win::Handle(started ? OpenThread(SYNCHRONIZE, FALSE, started) : nullptr);
}

void DeleteRunValue() { tandu::test::DeleteRegValues(HKEY_CURRENT_USER, kRunKey, {L"Tandu"}); }

}  // namespace

void WorkerFixture::SetUp() {
  productKey_ = std::make_unique<tandu::test::RegKeyCleanup>(HKEY_LOCAL_MACHINE, L"Software\\Tandu");
  uninstallKey_ = std::make_unique<tandu::test::RegKeyCleanup>(
      HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tandu");
  standInKey_ = std::make_unique<tandu::test::RegKeyCleanup>(HKEY_LOCAL_MACHINE, L"Software\\TanduStandIn");
  DeleteRunValue();

  const std::wstring root = scratch_.Path();
  InstallDir = root + L"Program Files\\Tandu\\";
  PrevInstallDir.clear();
  // The per-user folders lie inside the profile, as a user's do.
  ProfileDir = root;
  AppDataDir = root + L"AppData\\";
  SMProgramsDir = root + L"Programs\\";
  DesktopDir = root + L"Desktop\\";
  FavoritesDir = root + L"Favorites\\";
  TempDir = root + L"TempInst\\";
  ASSERT_TRUE(ForceDirectories(TempDir));

  ASSERT_EQ(GetWinBit(), wb64);
  ASSERT_FALSE(DotNetVersionsInstalled({dNv4}, false));
  ResetManifest();
  BuildManifest();
  InitMainThreadCalls();

  WNDCLASSW wc{};
  wc.lpfnWndProc = WizardProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"TanduTestWizard";
  RegisterClassW(&wc);
  window_ = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  g_messages = &result_;
  view_.max = 57;  // as the progress page's hook sets it
}

void WorkerFixture::TearDown() {
  g_messages = nullptr;
  DestroyWindow(window_);
  // Registrations run without being waited for: they end before their keys go.
  EXPECT_TRUE(tandu::test::WaitUntilNoProcess(L"regsvr32.exe"));
  DeleteRunValue();
  standInKey_.reset();
  productKey_.reset();
  uninstallKey_.reset();
}

bool WorkerFixture::StartAndWait(bool uninstall, bool updating) {
  bool unused = false;
  const std::set<DWORD> before = ThreadsOfThisProcess();
  if (!RunInstallWorker(uninstall, &view_, window_, nullptr, nullptr, false, updating, nullptr, unused)) return false;
  const win::Handle worker = OpenNewThread(before);
  WaitOptions options;
  options.done = [this] { return result_.pageChanged; };
  if (!result_.pageChanged) WaitPumping(nullptr, 120000, options);
  // The worker thread ends right after its last message.
  EXPECT_TRUE(worker);
  EXPECT_TRUE(tandu::test::WaitUntil("the worker thread to end", [&] {
    ProcessMessages();
    return !worker || WaitForSingleObject(worker.Get(), 0) == WAIT_OBJECT_0;
  }));
  return result_.pageChanged;
}

std::vector<std::string> WorkerFixture::ExpectedFirstInstallLines() {
  std::vector<std::string> lines = {"Creating directory: Tandu - OK"};
  auto copied = [&](const std::string& name) { lines.push_back("Copying file: " + name + " - OK"); };
  for (const char* name :
       {"Tandu.exe", "sqlite3.dll", "sqlite3-64.dll", "Getting Started with Tandu.pdf", "Lumo.dll", "Support.dll"}) {
    copied(name);
  }
  // The three libraries placed one after another are registered together, each with its line.
  const std::vector<std::string> servers = {"Extension.dll", "CtxMenu.dll", "FileHook.dll"};
  for (const std::string& name : servers) copied(name);
  for (const std::string& name : servers) lines.push_back("Register dll: " + name + " - OK");
  for (const char* name : {"ssleay32.dll", "libeay32.dll", "msvcr71.dll"}) copied(name);
  lines.push_back("Creating directory: Icon - OK");
  for (const char* icon : {"state_on", "state_err", "state_ok", "state_upd"}) {
    copied(std::string("Icon\\") + icon + ".ico");
  }
  lines.push_back("Creating directory: Language - OK");
  for (const wchar_t* language : ClientLanguageFiles) copied("Language\\" + tandu::test::Narrow(language) + ".xml");
  copied("Uninstall.exe");
  for (const char* target : {"Tandu.exe", "Uninstall.exe", "Getting Started with Tandu.pdf", "Tandu.exe"}) {
    lines.push_back(std::string("Creating shortcut: ") + target + " - OK");
  }
  for (const char* name : {"Install_Dir", "Source", "guid", "Tandu", "DisplayName", "DisplayIcon", "UninstallString",
                           "NoModify", "NoRepair"}) {
    lines.push_back(std::string("Writing to registry: ") + name + " - OK");
  }
  return lines;
}

}  // namespace tandu
