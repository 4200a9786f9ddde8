#include "engine/install_thread_base.h"

#include "sysutil/failure.h"
#include "sysutil/main_thread_call.h"
#include "sysutil/failure_boundary.h"
#include "sysutil/message_pump.h"

namespace tandu {

TCommonInstallThread::TCommonInstallThread(InstallProgressView* AForm, TInstallProc AInstallToolbarProc,
                                           TInstallProc AInstallAddonProc, HWND AHandleMes,
                                           std::vector<std::wstring>* AVerList, bool AFreeOnTerminate, bool AIsUpdating)
    : HandleMes(AHandleMes),
      FIsUpdating(AIsUpdating),
      Form(AForm),
      InstallToolbarProc(std::move(AInstallToolbarProc)),
      InstallAddonProc(std::move(AInstallAddonProc)),
      VerList(AVerList),
      FFreeOnTerminate(AFreeOnTerminate) {}

TCommonInstallThread::~TCommonInstallThread() { WaitFor(); }

void TCommonInstallThread::WaitFor() {
  if (!FThread) return;
  // The run may still be handing its last steps to the main thread: keep serving them.
  WaitOptions options;
  options.pumpMessages = IsMainThread();
  // A quit message must not end the wait while the thread still uses this object.
  options.stopOnQuit = false;
  WaitPumping(FThread.Get(), INFINITE, options);
}

void TCommonInstallThread::Start() {
  FThread.Reset(CreateThread(nullptr, 0, ThreadMain, this, 0, nullptr));
  if (!FThread) throw Failure("cannot start the install worker");
}

DWORD WINAPI TCommonInstallThread::ThreadMain(void* self) {
  auto* worker = static_cast<TCommonInstallThread*>(self);
  AtThreadEntry([&] { worker->Execute(); });
  if (worker->FFreeOnTerminate) {
    worker->FThread.Reset();  // nobody waits for a self-freeing worker
    delete worker;
  }
  return 0;
}

// Form is fixed for the worker's life: without a view nothing is handed to the main thread.
void TCommonInstallThread::AddLogLine(const std::wstring& AStr) {
  if (!Form) return;
  RunOnMainThread([&] { Form->AddDetailsLine(AStr); });
}

void TCommonInstallThread::DoProgress() {
  if (!Form) return;
  const int done = Done;
  RunOnMainThread([&] { Form->SetProgressPosition(done); });
}

void TCommonInstallThread::DoPassProgress(uint64_t ADone, uint64_t ATotal) {
  if (!Form || ATotal == 0) return;
  const uint64_t done = ADone < ATotal ? ADone : ATotal;
  const int percent = static_cast<int>(done / ATotal * 100 + done % ATotal * 100 / ATotal);
  if (percent <= FPassPercent) return;
  FPassPercent = percent;
  AtGuardedStep([&] { RunOnMainThread([&] { Form->SetPassProgress(done, ATotal); }); });
}

void TCommonInstallThread::DoSetMax(int AMax) {
  if (!Form) return;
  RunOnMainThread([&] { Form->SetProgressMax(AMax); });
}

void TCommonInstallThread::Finish() {
  FFinished.store(true, std::memory_order_release);
  AtGuardedStep([&] { RunOnMainThread([this] { DoFinish(); }); });
}

void TCommonInstallThread::DoFinish() {
  if (Form) Form->SetProgressPosition(Form->ProgressMax());
  if (HandleMes) {
    const LPARAM flags = MakeResultFlags(FDoNotRestartExplorer, FIsUpdating);
    SendMessageW(HandleMes, WM_SETRESULT, FOK && !FFilesFailed ? 1 : 0, flags);  // the result first...
    PostMessageW(HandleMes, WM_CHANGEPAGE, 1, FResultFlag);                      // ...then the move forward
  }
}

}  // namespace tandu
