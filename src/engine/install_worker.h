// Starting the install (or uninstall) worker and waiting for it: what the start-up code and the
// wizard call.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "core/worker_contract.h"

namespace tandu {

// What the start-up code reads of a running worker. Finished() is published last (release) and
// read with acquire ordering, so OK() and DoNotRestartExplorer() are final once it is true.
class InstallWorker {
 public:
  virtual ~InstallWorker() = default;
  virtual bool Finished() const = 0;
  virtual bool OK() const = 0;
  virtual bool DoNotRestartExplorer() const = 0;
};

// What a worker is started with, as RunInstallWorker derives it from its arguments.
struct InstallWorkerParams {
  bool AUninstall = false;
  InstallProgressView* AForm = nullptr;
  HWND AHandleMes = nullptr;
  TInstallProc AInstallToolbarProc;
  TInstallProc AInstallAddonProc;
  std::vector<std::wstring>* AVerList = nullptr;
  // True: the worker deletes itself when it ends and the caller gets no pointer it may use.
  bool AFreeOnTerminate = false;
  bool AIsUpdating = false;
};

// RunInstallWorker's arguments as the worker takes them: the uninstall worker gets no callbacks,
// only the uninstall worker is ever started as an update's, and a worker not waited for owns itself.
InstallWorkerParams MakeInstallWorkerParams(bool AUninstall, InstallProgressView* AForm, HWND AHandleMes,
                                            const TInstallProc& AInstallToolbarProc,
                                            const TInstallProc& AInstallAddonProc, bool AWait, bool AIsUpdating,
                                            std::vector<std::wstring>* AVerList);

// Polls `worker`'s Finished every 50 ms, processing the calling thread's messages between polls
// (the worker hands its calls to the main thread), then answers OK and fills
// `doNotRestartExplorer`. Keeps serving the hand-over when a message handler raises.
bool WaitForInstallWorker(const InstallWorker& worker, bool& doNotRestartExplorer);

// Creates the worker; without AWait returns true at once (the worker deletes itself at its end
// and reports it by messages to AHandleMes). With AWait waits as WaitForInstallWorker does.
// False when no worker could start.
bool RunInstallWorker(bool AUninstall, InstallProgressView* AForm, HWND AHandleMes,
                      const TInstallProc& AInstallToolbarProc, const TInstallProc& AInstallAddonProc, bool AWait,
                      bool AIsUpdating, std::vector<std::wstring>* AVerList, bool& ADoNotRestartExplorer);

}  // namespace tandu
