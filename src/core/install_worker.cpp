#include "core/install_worker.h"

#include <memory>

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
  params.AIsUpdating = AUninstall ? AIsUpdating : false;

  std::unique_ptr<InstallWorker> worker;
  try {
    worker.reset(Factory()(params));
  } catch (...) {
    return false;
  }
  if (!AWait) return true;
  if (!worker) return false;

  while (!worker->Finished()) {
    // Up to 50 ms between polls, but a call the worker hands to this thread is served at once.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    try {
      ProcessMessages();
    } catch (...) {
      // A handler raised: keep serving the worker's hand-over calls until it has finished,
      // otherwise it would wait for the main thread for ever.
    }
  }
  ADoNotRestartExplorer = worker->DoNotRestartExplorer();
  return worker->OK();
}

}  // namespace tandu
