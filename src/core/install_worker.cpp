/*
 * Starts an install or uninstall worker through the registered factory and, if asked, waits for
 * its result. The factory must be set before RunInstallWorker is called, otherwise the run answers
 * false. A waiting caller owns the worker and reads its results once Finished is true.
 */
#include "core/install_worker.h"

#include <memory>

#include "sysutil/failure_boundary.h"
#include "sysutil/message_pump.h"

namespace tandu {

namespace {

InstallWorkerFactory& Factory() {
  static InstallWorkerFactory factory;
  return factory;
}

}  // namespace

void SetInstallWorkerFactory(InstallWorkerFactory factory) { Factory() = std::move(factory); }

bool RunInstallWorker(bool AUninstall, InstallProgressView* AForm, HWND AHandleMes,
                      const TInstallProc& AInstallToolbarProc, const TInstallProc& AInstallAddonProc, bool AWait,
                      bool AIsUpdating, std::vector<std::wstring>* AVerList, bool& ADoNotRestartExplorer) {
  ADoNotRestartExplorer = false;
  if (!Factory()) return false;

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
  // The update flag reaches only an uninstall worker; an install run gets false whatever the
  // caller passed.
  params.AIsUpdating = AUninstall ? AIsUpdating : false;

  std::unique_ptr<InstallWorker> worker;
  // The factory throws when it cannot start a worker; the guard turns that into false.
  if (!AtGuardedStep(false, [&] {
        worker.reset(Factory()(params));
        return true;
      })) {
    return false;
  }
  // This must precede the null test: a self-deleting worker yields null although its start
  // succeeded.
  if (!AWait) return true;
  if (!worker) return false;

  // Up to 50 ms between polls, but a call the worker hands to this thread is served at once.
  WaitOptions options;
  options.stopOnQuit = false;
  options.done = [&worker] { return worker->Finished(); };
  while (!worker->Finished()) WaitPumping(nullptr, 50, options);
  ADoNotRestartExplorer = worker->DoNotRestartExplorer();
  return worker->OK();
}

}  // namespace tandu
