#include "app/program_entry.h"

#include <windows.h>

#include "app/client_launch.h"
#include "app/finish_step.h"
#include "core/folders.h"
#include "app/run_modes.h"
#include "core/product.h"
#include "engine/dir_tree_removal.h"
#include "engine/install_transaction.h"
#include "engine/install_worker.h"
#include "i18n/language_selection.h"
#include "i18n/translation.h"
#include "sysutil/admin_rights.h"
#include "sysutil/main_thread_call.h"
#include "sysutil/session_end_hold.h"
#include "sysutil/setup_lock.h"
#include "sysutil/system_paths.h"
#include "wizard/main_form.h"
#include "wizard/message_dialog.h"
#include "sysutil/failure_boundary.h"

namespace tandu {

const wchar_t* const TempDirErrorText =
    L"The setup cannot create its temporary folder. Check that the temporary folder exists, can be written to and "
    L"has free space, then run the setup again.";

namespace {

// Removes the temporary folder the entry made when the run ends, however it ends (the install
// worker removes it too when it finishes).
class TempDirRemoval {
 public:
  explicit TempDirRemoval(void (*remove)(const std::wstring&)) : remove_(remove) {}
  ~TempDirRemoval() {
    AtGuardedStep([&] {
      if (created_ && remove_ && DirectoryExists(TempDir)) remove_(TempDir);
    });
    ReleaseTempDir(false);  // the folder stays when it could not be removed
  }
  TempDirRemoval(const TempDirRemoval&) = delete;
  TempDirRemoval& operator=(const TempDirRemoval&) = delete;
  void Created() { created_ = true; }

 private:
  void (*remove_)(const std::wstring&);
  bool created_ = false;
};

// The client is started with "-update" only after a committed update; after one that was rolled
// back the earlier client, which the run closed, is started again as at logon.
void RunSilentUpdate() {
  if (!PrepareSilentRun()) return;
  bool doNotRestartExplorer = false;
  bool ok = false;
  {
    // The session does not end under the worker; its hidden window is served by the wait.
    SessionEndHold sessionHold;
    sessionHold.Hold(TranslationOrEnglish().DialogMessages.InstallRunning);
    ok = RunInstallWorker(false, nullptr, nullptr, nullptr, nullptr, true, false, nullptr, doNotRestartExplorer);
  }
  if (ok) {
    LaunchClient(true, doNotRestartExplorer);
  } else if (FileExists(InstallDir + ClientFileName)) {
    // The update was rolled back: the earlier client, which the run closed, starts again.
    LaunchThroughBatchFile(InstallDir + ClientFileName, L"-startup");
  }
}

// A second setup ends at once; the wizard first says why, in the system's language.
void TellAnotherSetupRuns(const EntryCalls& services) {
  if (SilentMode) return;
  const std::unique_ptr<TPTranslation> texts = CreateTranslation(GetSystemLang());
  services.showInformation(ProgName, texts->DialogMessages.AnotherSetupRunning, -1);
}

void RunElevated(const EntryCalls& services, TempDirRemoval& tempDirRemoval) {
  // Held for the whole run, from before anything is made or read.
  SetupLock lock;
  if (lock.Acquire() != SetupLockResult::kAcquired) {
    TellAnotherSetupRuns(services);
    return;
  }
  // Before anything else changes: a run that was killed in its transaction is finished first
  // (rolled back), so the folders read next see the earlier installation. Only the holder of
  // the lock may do it: another setup's transaction may be running otherwise.
  RecoverInterruptedInstallation();
  if (!InitFolders()) {
    services.showInformation(L"Error", L"You have no administrator rights to launch the application!", -1);
    return;
  }
  // The setup runs elevated and loads a library from this folder: CreateTempDir makes it where
  // only administrators can change it and holds it for the whole run.
  if (!CreateTempDir()) {
    services.showInformation(L"Error", TempDirErrorText, -1);
    return;
  }
  tempDirRemoval.Created();
  // What earlier runs that were killed left there (the library, the staged payload) goes now.
  RemoveLeftoverTempDirs(GetSystemTempDir());
  if (SilentMode) {
    RunSilentUpdate();
  } else {
    services.runWizard();
  }
}

// The wizard run: the main window asks for the language when it is created and, unless that was
// cancelled, walks through its pages until it closes.
void RunWizard() {
  TFormMain form(WizardCallbacks{[](TLang lang) { SetLanguageArgument(true, lang, false); }, FinishInstallation,
                                 [] { CancelInstallation(); }});
  if (form.ShowMainForm()) form.Run();
}

}  // namespace

EntryCalls SystemEntryServices() { return {IsUserAdmin, RelaunchElevated, ShowInformation, RunWizard}; }

int RunProgram(const std::vector<std::wstring>& args, const EntryCalls& services) {
  TempDirRemoval tempDirRemoval(services.removeTempDir);
  // The program's boundary: a failure that escaped its step (the client's launch, a window) ends
  // the run; the exit code stays 0.
  AtThreadEntry([&] {
    InitMainThreadCalls();  // workers hand their window changes to this thread
    ParseArguments(args);
    if (services.isUserAdmin()) {
      RunElevated(services, tempDirRemoval);
    } else if (AdminRelaunch) {
      services.showInformation(L"Error", L"You have no administrator rights to launch the installation!", -1);
    } else {
      services.relaunchElevated(OwnExecutablePath(), SilentMode ? L"/admin /silent" : L"/admin", SW_SHOWNORMAL);
    }
  });
  return 0;
}

}  // namespace tandu
