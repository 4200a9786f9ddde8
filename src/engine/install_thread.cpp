#include "engine/install_thread.h"

#include "core/folders.h"
#include "engine/copy_file_action.h"
#include "engine/dir_tree_removal.h"
#include "engine/install_manifest.h"
#include "engine/payload_extraction.h"
#include "engine/uninstall_thread.h"
#include "sysutil/failure_boundary.h"
#include "sysutil/resource_bytes.h"
#include "sysutil/system_paths.h"

namespace tandu {

TInstallThread::TInstallThread(InstallProgressView* AForm, TInstallProc AInstallToolbarProc,
                               TInstallProc AInstallAddonProc, HWND AHandleMes, std::vector<std::wstring>* AVerList,
                               bool AFreeOnTerminate, bool AIsUpdating)
    : TCommonInstallThread(AForm, std::move(AInstallToolbarProc), std::move(AInstallAddonProc), AHandleMes, AVerList,
                           AFreeOnTerminate, AIsUpdating) {
  Start();
}

void TInstallThread::Execute() {
  AtGuardedStep([&] {
    std::vector<std::wstring> verList;  // the worker's own; what the constructor got is not used
    FDoNotRestartExplorer = true;
    FIsUpdating = !PrevInstallDir.empty();
    PayloadSession payload;
    PayloadPlan plan;
    std::vector<StagedPayloadItem*> staged;  // per action index
    // The earlier installation goes only once the new one is in place to replace it.
    if (StagePayload(payload, plan, staged)) {
      payload.Close();
      if (FIsUpdating && DirectoryExists(PrevInstallDir)) {
        // Waited for on its thread handle; its details lines go nowhere (no form).
        TUninstallThread uninstall(nullptr, nullptr, nullptr, nullptr, &verList, false, true);
        uninstall.WaitFor();
      }
      // An exception that leaves an action skips the remaining ones: the run has failed.
      AtGuardedStep([&] {
        RunActions(verList, staged);
        const TAddToLog addLog = [this](const std::wstring& line) { AddLogLine(line); };
        if (InstallToolbarProc) InstallToolbarProc(addLog);
        if (InstallAddonProc) InstallAddonProc(addLog);
        FOK = true;
      });
      plan.Release();
      RemoveTempDirTree();
    } else {
      payload.Close();
      plan.Release();
      DeleteWorkFolderTree(TempDir + L"Payload");  // what the pass wrote before it failed
    }
  });
  Finish();
}

bool TInstallThread::StagePayload(PayloadSession& APayload, PayloadPlan& APlan,
                                  std::vector<StagedPayloadItem*>& AStaged) {
  if (APayload.Open(TempDir, L"LZMALIB", OwnResourceBytes(L"LZMADATA")) != kExtractOK) return false;
  AStaged.assign(static_cast<size_t>(InstallActions.Count()), nullptr);
  for (int i = 0; i < InstallActions.Count(); ++i) {
    const auto* copy = dynamic_cast<const TCopyFileAction*>(InstallActions.GetAction(i));
    if (copy && !(IsKeptOnUpdate(copy->ActionType()) && FIsUpdating)) {
      AStaged[static_cast<size_t>(i)] = APlan.Add(APayload, copy->PlannedItem());
    }
  }
  return APlan.Stage(APayload, TempDir + L"Payload\\",
                     [this](uint64_t done, uint64_t total) { DoPassProgress(done, total); });
}

namespace {

// Gives a copy action the worker's inputs for the time of one Execute; they are taken back
// however it ends.
class CopyActionInputs {
 public:
  CopyActionInputs(TCopyFileAction& action, const std::vector<std::wstring>& verList, StagedPayloadItem* staged)
      : action_(action) {
    action_.FileVerList = &verList;
    action_.StagedItem = staged;
  }
  ~CopyActionInputs() {
    action_.FileVerList = nullptr;
    action_.StagedItem = nullptr;
  }
  CopyActionInputs(const CopyActionInputs&) = delete;
  CopyActionInputs& operator=(const CopyActionInputs&) = delete;

 private:
  TCopyFileAction& action_;
};

}  // namespace

void TInstallThread::RunActions(const std::vector<std::wstring>& AVerList,
                                const std::vector<StagedPayloadItem*>& AStaged) {
  for (int i = 0; i < InstallActions.Count(); ++i) {
    Done = i + 1;
    if (TCommonAction* action = InstallActions.GetAction(i)) {
      if (!IsKeptOnUpdate(action->ActionType()) || !FIsUpdating) {
        action->AddToDetails = [this](const std::wstring& line) { AddLogLine(line); };
        if (auto* copy = dynamic_cast<TCopyFileAction*>(action)) {
          const std::vector<std::wstring> fileVerList = AVerList;  // the action's own copy for this call
          const CopyActionInputs inputs(*copy, fileVerList, AStaged.at(static_cast<size_t>(i)));
          if (!copy->Execute() && copy->AddResultToDetails) FFilesFailed = true;
        } else {
          action->Execute();
        }
        if (action->NeedRestartExplorer) FDoNotRestartExplorer = false;
      }
    }
    DoProgress();
  }
}

}  // namespace tandu
