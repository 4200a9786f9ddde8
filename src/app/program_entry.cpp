#include "app/program_entry.h"

#include <windows.h>

#include "app/client_launch.h"
#include "app/folders.h"
#include "app/install_worker.h"
#include "app/run_modes.h"
#include "app/startup_windows.h"
#include "sysutil/admin_rights.h"
#include "sysutil/system_paths.h"
#include "ui/main_thread_call.h"

namespace tandu {

namespace {

// The setup's own temporary folder. The setup runs elevated and later loads a library from it,
// so it is made writable for administrators and the system only; a name that is taken in the
// meantime is not used, another one is chosen.
bool CreateTempDir() {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (CreateAdminOnlyDirectory(TempDir)) return true;
    if (!DirectoryExists(TempDir)) return false;
    TempDir = MakeTempInstallDir();
  }
  return false;
}

void RunSilentUpdate() {
  if (!PrepareSilentRun()) return;
  bool doNotRestartExplorer = false;
  if (RunInstallWorker(false, nullptr, nullptr, nullptr, nullptr, true, false, nullptr, doNotRestartExplorer)) {
    LaunchClient(true, doNotRestartExplorer);
  }
}

}  // namespace

EntryServices SystemEntryServices() { return {IsUserAdmin, RelaunchElevated, ShowInformation, RunWizard}; }

int RunProgram(const std::vector<std::wstring>& args, const EntryServices& services) {
  InitMainThreadCalls();  // workers hand their window changes to this thread
  ParseArguments(args);
  if (services.isUserAdmin()) {
    if (!InitFolders()) {
      services.showInformation(L"Error", L"You have no administrator rights to launch the application!", -1);
    } else if (CreateTempDir()) {
      if (SilentMode) {
        RunSilentUpdate();
      } else {
        services.runWizard();
      }
    }
  } else if (AdminRelaunch) {
    services.showInformation(L"Error", L"You have no administrator rights to launch the installation!", -1);
  } else {
    services.relaunchElevated(OwnExecutablePath(), SilentMode ? L"/admin /silent" : L"/admin", SW_SHOWNORMAL);
  }
  return 0;
}

}  // namespace tandu
