// Starting the install (or uninstall) worker and waiting for it.
//
// The worker classes live with the installation engine; they register a factory here so the
// start-up code and the wizard can start one without knowing the classes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tandu {

// The progress page as the workers see it. Every call is made on the main thread (the workers
// hand them over); the page outlives the worker.
class InstallProgressView {
 public:
  virtual void AddDetailsLine(const std::wstring& line) = 0;
  virtual void SetProgressPosition(int position) = 0;
  virtual void SetProgressMax(int max) = 0;
  virtual int ProgressMax() const = 0;
  // The extraction pass before the first action: ADone of ATotal bytes decoded. Calls come
  // before the first SetProgressPosition of a run, with ADone rising and ATotal fixed; the
  // last call of a complete pass has ADone == ATotal. Sent at most once per percent.
  virtual void SetPassProgress(uint64_t /*ADone*/, uint64_t /*ATotal*/) {}

 protected:
  ~InstallProgressView() = default;
};

// What the start-up code reads of a running worker. Finished() is published last (release) and
// read with acquire ordering, so OK() and DoNotRestartExplorer() are final once it is true.
class InstallWorker {
 public:
  virtual ~InstallWorker() = default;
  virtual bool Finished() const = 0;
  virtual bool OK() const = 0;
  virtual bool DoNotRestartExplorer() const = 0;
};

// The worker's own details-line operation, as given to an add-on installer.
using TAddToLog = std::function<void(const std::wstring&)>;
using TInstallProc = std::function<void(const TAddToLog&)>;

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

// Starts a worker thread. Returns the running worker (owned by the caller) when
// !AFreeOnTerminate, otherwise null after a successful start. Throws when it cannot start.
using InstallWorkerFactory = std::function<InstallWorker*(const InstallWorkerParams&)>;

// Registered once at start-up by the installation engine (and by tests).
void SetInstallWorkerFactory(InstallWorkerFactory factory);

// Creates the worker; without AWait returns true at once. With AWait polls Finished every 50 ms,
// processing the calling thread's messages between polls (the worker hands its calls to the main
// thread), then answers OK and fills ADoNotRestartExplorer. False when no worker could start.
bool RunInstallWorker(bool AUninstall, InstallProgressView* AForm, HWND AHandleMes,
                      const TInstallProc& AInstallToolbarProc, const TInstallProc& AInstallAddonProc, bool AWait,
                      bool AIsUpdating, std::vector<std::wstring>* AVerList, bool& ADoNotRestartExplorer);

}  // namespace tandu
