// A test build of the setup (TanduSetupKillPoints.exe): the shipped program's entry, with the
// transaction's journal telling each step it reaches. Read by this build only: with
// TANDU_TEST_STEP_LOG every step's number and kind is appended to that file; at the step
// TANDU_TEST_PAUSE_AT_STEP it writes the file TANDU_TEST_PAUSE_MARKER and waits to be killed.
// Its wizard run is a first installation without windows: the install worker into the default
// folder, waited for.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>

#include "app/program_entry.h"
#include "app/run_modes.h"
#include "core/folders.h"
#include "engine/dir_tree_removal.h"
#include "engine/install_manifest.h"
#include "engine/install_transaction.h"
#include "engine/install_worker.h"
#include "sysutil/failure_boundary.h"

namespace {

std::wstring Variable(const wchar_t* name) {
  wchar_t buffer[1024];
  const DWORD n = GetEnvironmentVariableW(name, buffer, 1024);
  return n > 0 && n < 1024 ? std::wstring(buffer, n) : std::wstring();
}

void AppendText(const std::wstring& path, const std::string& text) {
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  FlushFileBuffers(file);
  CloseHandle(file);
}

void StepReached(int step, wchar_t kind) {
  const std::wstring log = Variable(L"TANDU_TEST_STEP_LOG");
  if (!log.empty()) AppendText(log, std::to_string(step) + " " + static_cast<char>(kind) + "\n");
  if (Variable(L"TANDU_TEST_PAUSE_AT_STEP") == std::to_wstring(step)) {
    AppendText(Variable(L"TANDU_TEST_PAUSE_MARKER"), "paused\n");
    Sleep(INFINITE);
  }
}

void RunFirstInstallation() {
  bool doNotRestartExplorer = false;
  tandu::RunInstallWorker(false, nullptr, nullptr, nullptr, nullptr, true, false, nullptr, doNotRestartExplorer);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  tandu::TransactionServices.stepReached = StepReached;
  int code = 0;
  tandu::AtThreadEntry([&] {
    tandu::BuildManifest();
    tandu::EntryCalls services = tandu::SystemEntryServices();
    services.runWizard = RunFirstInstallation;
    services.removeTempDir = [](const std::wstring&) { tandu::RemoveTempDirTree(); };
    code = tandu::RunProgram(tandu::CommandLineArguments(), services);
  });
  return code;
}
