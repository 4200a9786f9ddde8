// The base of the install and uninstall workers: a thread that runs Execute once, hands every
// change of the windows to the main thread and waits for it, and tells the wizard its end.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/install_worker.h"
#include "sysutil/win_handles.h"

namespace tandu {

class TCommonInstallThread : public InstallWorker {
 public:
  // With AFreeOnTerminate the object deletes itself when its run has ended; otherwise the
  // owner deletes it after Finished(), and the destructor waits for the thread (serving the
  // main-thread hand-over meanwhile when called on the main thread).
  TCommonInstallThread(InstallProgressView* AForm, TInstallProc AInstallToolbarProc, TInstallProc AInstallAddonProc,
                       HWND AHandleMes, std::vector<std::wstring>* AVerList, bool AFreeOnTerminate, bool AIsUpdating);
  ~TCommonInstallThread() override;
  TCommonInstallThread(const TCommonInstallThread&) = delete;
  TCommonInstallThread& operator=(const TCommonInstallThread&) = delete;

  bool Finished() const override { return FFinished.load(std::memory_order_acquire); }
  bool OK() const override { return FOK; }
  bool DoNotRestartExplorer() const override { return FDoNotRestartExplorer; }
  bool IsUpdating() const { return FIsUpdating; }

  // Hands one details line to the progress page and waits until it is shown.
  void AddLogLine(const std::wstring& AStr);

  // Waits on the thread's handle until the run has ended; on the main thread it serves the
  // run's hand-over calls meanwhile. The owner of a worker without AFreeOnTerminate may call it.
  void WaitFor();

 protected:
  // Starts the thread; the most derived constructor calls it as its last step.
  void Start();
  // The run. Must end by calling Finish(), also when it fails.
  virtual void Execute() = 0;

  // Main-thread steps, each handed over and waited for.
  void DoProgress();
  void DoSetMax(int AMax);
  // The extraction pass's byte progress, handed over when its whole percent has risen since the
  // last call (so at most 101 times a run, ADone rising). A view that fails to show it does not
  // stop the pass.
  void DoPassProgress(uint64_t ADone, uint64_t ATotal);
  // Publishes Finished (release), then gives the progress bar its maximum and sends the
  // wizard WM_SETRESULT (success: OK and no reported copy action failed) and posts WM_CHANGEPAGE.
  void Finish();

  std::atomic<bool> FFinished{false};
  bool FOK = false;
  bool FDoNotRestartExplorer = false;
  bool FFilesFailed = false;
  int Done = 0;
  int FResultFlag = 0;
  HWND HandleMes;
  bool FIsUpdating;
  InstallProgressView* const Form;  // not owned; fixed for the worker's life (null: no view)
  TInstallProc InstallToolbarProc;
  TInstallProc InstallAddonProc;
  std::vector<std::wstring>* VerList;

 private:
  static DWORD WINAPI ThreadMain(void* self);
  void DoFinish();

  bool FFreeOnTerminate;
  win::Handle FThread;
  int FPassPercent = -1;  // the last percent of the pass handed to the view
};

}  // namespace tandu
