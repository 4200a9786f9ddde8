#include "engine/install_worker.h"

#include <memory>

#include "engine/install_thread.h"
#include "engine/uninstall_thread.h"
#include "sysutil/failure_boundary.h"
#include "sysutil/message_pump.h"

namespace tandu {

namespace {

// Starts the worker's thread. Returns the running worker (owned by the caller) when
// !AFreeOnTerminate, otherwise null after a successful start. Throws when it cannot start.
InstallWorker* StartInstallWorker(const InstallWorkerParams& p) {
  InstallWorker* worker = nullptr;
  if (p.AUninstall) {
    worker =
        new TUninstallThread(p.AForm, nullptr, nullptr, p.AHandleMes, p.AVerList, p.AFreeOnTerminate, p.AIsUpdating);
  } else {
    worker = new TInstallThread(p.AForm, p.AInstallToolbarProc, p.AInstallAddonProc, p.AHandleMes, p.AVerList,
                                p.AFreeOnTerminate, p.AIsUpdating);
  }
  return p.AFreeOnTerminate ? nullptr : worker;
}

}  // namespace

InstallWorkerParams MakeInstallWorkerParams(bool AUninstall, InstallProgressView* AForm, HWND AHandleMes,
                                            const TInstallProc& AInstallToolbarProc,
                                            const TInstallProc& AInstallAddonProc, bool AWait, bool AIsUpdating,
                                            std::vector<std::wstring>* AVerList) {
  InstallWorkerParams params;
  params.AUninstall = AUninstall;
  params.AForm = AForm;
  params.AHandleMes = AHandleMes;
  if (!AUninstall) {  // the uninstall worker takes no callbacks and never replaces anything
    params.AInstallToolbarProc = AInstallToolbarProc;
    params.AInstallAddonProc = AInstallAddonProc;
  }
  params.AVerList = AVerList;
  params.AFreeOnTerminate = !AWait;
  params.AIsUpdating = AUninstall ? AIsUpdating : false;
  return params;
}

bool WaitForInstallWorker(const InstallWorker& worker, bool& doNotRestartExplorer) {
  // Up to 50 ms between polls, but a call the worker hands to this thread is served at once.
  WaitOptions options;
  options.stopOnQuit = false;
  options.done = [&worker] { return worker.Finished(); };
  while (!worker.Finished()) WaitPumping(nullptr, 50, options);
  doNotRestartExplorer = worker.DoNotRestartExplorer();
  return worker.OK();
}

bool RunInstallWorker(bool AUninstall, InstallProgressView* AForm, HWND AHandleMes,
                      const TInstallProc& AInstallToolbarProc, const TInstallProc& AInstallAddonProc, bool AWait,
                      bool AIsUpdating, std::vector<std::wstring>* AVerList, bool& ADoNotRestartExplorer) {
  ADoNotRestartExplorer = false;
  const InstallWorkerParams params = MakeInstallWorkerParams(AUninstall, AForm, AHandleMes, AInstallToolbarProc,
                                                             AInstallAddonProc, AWait, AIsUpdating, AVerList);
  std::unique_ptr<InstallWorker> worker;
  if (!AtGuardedStep(false, [&] {
        worker.reset(StartInstallWorker(params));
        return true;
      })) {
    return false;
  }
  if (!AWait) return true;
  if (!worker) return false;
  return WaitForInstallWorker(*worker, ADoNotRestartExplorer);
}

}  // namespace tandu
