#include "engine/install_thread.h"

#include "app/folders.h"
#include "engine/dir_tree_removal.h"
#include "engine/install_manifest.h"
#include "engine/payload_extraction.h"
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
  try {
    std::vector<std::wstring> verList;  // the worker's own; what the constructor got is not used
    FDoNotRestartExplorer = true;
    FIsUpdating = !PrevInstallDir.empty();
    if (FIsUpdating && DirectoryExists(PrevInstallDir)) {
      bool unused = false;
      RunInstallWorker(true, nullptr, nullptr, nullptr, nullptr, true, true, &verList, unused);
    }
    if (ExtractResourceToFile(L"LZMADATA", TempDir + L"Data.dat")) {
      try {
        RunActions(verList);
        const TAddToLog addLog = [this](const std::wstring& line) { AddLogLine(line); };
        if (InstallToolbarProc) InstallToolbarProc(addLog);
        if (InstallAddonProc) InstallAddonProc(addLog);
        FOK = true;
      } catch (...) {
        // An exception left an action: the remaining ones are skipped, the run has failed.
      }
      DeleteDirTreeOrSchedule(TempDir, true);
    }
  } catch (...) {
  }
  Finish();
}

void TInstallThread::RunActions(const std::vector<std::wstring>& AVerList) {
  for (int i = 0; i < InstallActions.Count(); ++i) {
    Done = i + 1;
    if (TCommonAction* action = InstallActions.GetAction(i)) {
      if (!IsKeptOnUpdate(action->ActionType()) || !FIsUpdating) {
        action->AddToDetails = [this](const std::wstring& line) { AddLogLine(line); };
        if (auto* copy = dynamic_cast<TCopyFileAction*>(action)) {
          const std::vector<std::wstring> fileVerList = AVerList;  // the action's own copy for this call
          copy->FileVerList = &fileVerList;
          try {
            copy->Execute();
          } catch (...) {
            copy->FileVerList = nullptr;
            throw;
          }
          copy->FileVerList = nullptr;
        } else {
          action->Execute();
        }
        if (action->NeedRestartExplorer) FDoNotRestartExplorer = false;
      }
    }
    DoProgress();
  }
}

void RegisterInstallWorkers() {
  SetInstallWorkerFactory([](const InstallWorkerParams& p) -> InstallWorker* {
    InstallWorker* worker = nullptr;
    if (p.AUninstall) {
      worker = new TUninstallThread(p.AForm, nullptr, nullptr, p.AHandleMes, p.AVerList, p.AFreeOnTerminate,
                                    p.AIsUpdating);
    } else {
      worker = new TInstallThread(p.AForm, p.AInstallToolbarProc, p.AInstallAddonProc, p.AHandleMes, p.AVerList,
                                  p.AFreeOnTerminate, p.AIsUpdating);
    }
    return p.AFreeOnTerminate ? nullptr : worker;
  });
}

}  // namespace tandu
