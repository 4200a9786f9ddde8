#include "engine/install_thread.h"

#include "core/folders.h"
#include "core/product.h"
#include "engine/action_texts.h"
#include "engine/copy_file_action.h"
#include "engine/dir_action.h"
#include "engine/dir_tree_removal.h"
#include "engine/install_manifest.h"
#include "engine/registry_action.h"
#include "engine/server_registration.h"
#include "engine/shortcut_action.h"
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
      InstallTransaction transaction;
      SetActiveTransaction(&transaction);
      // Everything the run changes is journaled; the commit comes only when every action worked.
      const bool committed = AtGuardedStep(false, [&] { return RunTransaction(transaction, verList, staged); });
      // The hold goes first: a rollback of a first installation removes the folder it made.
      InstallFolder.Release();
      if (!committed) AtGuardedStep([&] { transaction.Rollback(); });
      SetActiveTransaction(nullptr);
      FOK = committed;
      plan.Release();
      RemoveTempDirTree();
    } else {
      AddLogLine(DetailsLine(ActionTexts().Installation.ExtractFile, L"Data.dat", false));
      payload.Close();
      plan.Release();
      DeleteWorkFolderTree(TempDir + L"Payload");  // what the pass wrote before it failed
    }
  });
  Finish();
}

bool TInstallThread::RunTransaction(InstallTransaction& ATransaction, std::vector<std::wstring>& AVerList,
                                    const std::vector<StagedPayloadItem*>& AStaged) {
  const std::vector<RegistryPlace> places = TransactionRegistryPlaces();
  // The folder may have changed since it was chosen or recorded: it is made new, or checked again,
  // and held for the run before anything goes in.
  if (InstallFolder.Take(InstallDir) != FolderRefusal::kNone) {
    AddLogLine(DetailsLine(ActionTexts().Installation.CreateDir, ExcludeTrailingDelimiter(InstallDir), false));
    return false;
  }
  if (!BeginTransaction(ATransaction, places, InstallFolder.Made())) return false;
  if (FIsUpdating && DirectoryExists(PrevInstallDir)) {
    // Waited for on its thread handle; its details lines go nowhere (no form). It moves what it
    // removes aside in the transaction.
    TUninstallThread uninstall(nullptr, nullptr, nullptr, nullptr, &AVerList, false, true);
    uninstall.WaitFor();
    if (!uninstall.OK()) return false;
  }
  // An exception that leaves an action skips the remaining ones: the run has failed.
  if (!RunActions(ATransaction, AVerList, AStaged) || FFilesFailed) return false;
  const TAddToLog addLog = [this](const std::wstring& line) { AddLogLine(line); };
  if (InstallToolbarProc) InstallToolbarProc(addLog);
  if (InstallAddonProc) InstallAddonProc(addLog);
  return ATransaction.Commit();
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
  CopyActionInputs(TCopyFileAction& action, const std::vector<std::wstring>& verList, StagedPayloadItem* staged,
                   std::vector<TCopyFileAction*>* pendingRegistrations)
      : action_(action) {
    action_.FileVerList = &verList;
    action_.StagedItem = staged;
    action_.PendingRegistrations = pendingRegistrations;
  }
  ~CopyActionInputs() {
    action_.FileVerList = nullptr;
    action_.StagedItem = nullptr;
    action_.PendingRegistrations = nullptr;
  }
  CopyActionInputs(const CopyActionInputs&) = delete;
  CopyActionInputs& operator=(const CopyActionInputs&) = delete;

 private:
  TCopyFileAction& action_;
};

}  // namespace

bool TInstallThread::BeginTransaction(InstallTransaction& ATransaction, const std::vector<RegistryPlace>& APlaces,
                                      bool AMadeFolder) {
  if (ATransaction.Begin(InstallDir, FIsUpdating, AMadeFolder, APlaces)) return true;
  // The setup's own folder in the installation folder (and its journal) could not be made.
  AddLogLine(DetailsLine(ActionTexts().Installation.CreateDir, TransactionFolderName, false));
  return false;
}

bool TInstallThread::JournalAction(InstallTransaction& ATransaction, TCommonAction& AAction) {
  if (auto* dir = dynamic_cast<TCreateDirAction*>(&AAction)) {
    const std::wstring path = ExcludeTrailingDelimiter(ExpandMacros(dir->Dir));
    return DirectoryExists(path) || ATransaction.WillMakeFolder(path);
  }
  if (auto* link = dynamic_cast<TCreateShortCutAction*>(&AAction)) {
    const std::wstring path = ExpandMacros(link->Shortcut);
    return FileExists(path) || ATransaction.WillMakeOutsideFile(path);
  }
  return true;
}

bool TInstallThread::RunActions(InstallTransaction& ATransaction, const std::vector<std::wstring>& AVerList,
                                const std::vector<StagedPayloadItem*>& AStaged) {
  // The server libraries placed by a run of consecutive actions, registered together before the
  // next other action (waited for: the commit follows every change; their placements are
  // journaled as registered already).
  std::vector<TCopyFileAction*> placedServers;
  for (int i = 0; i < InstallActions.Count(); ++i) {
    Done = i + 1;
    TCommonAction* action = InstallActions.GetAction(i);
    const auto* server = dynamic_cast<const TCopyFileAction*>(action);
    if (!server || !server->RegDLL) RegisterPlacedServers(placedServers, AVerList);
    if (action) {
      if (!IsKeptOnUpdate(action->ActionType()) || !FIsUpdating) {
        if (!JournalAction(ATransaction, *action)) return false;
        action->AddToDetails = [this](const std::wstring& line) { AddLogLine(line); };
        bool ok = true;
        if (auto* copy = dynamic_cast<TCopyFileAction*>(action)) {
          const std::vector<std::wstring> fileVerList = AVerList;  // the action's own copy for this call
          const CopyActionInputs inputs(*copy, fileVerList, AStaged.at(static_cast<size_t>(i)), &placedServers);
          ok = copy->Execute() || !copy->AddResultToDetails;
        } else {
          // A shortcut, or a per-user folder, that cannot be written leaves the installation whole;
          // a folder of the installation or a value that is missing does not.
          const auto* dir = dynamic_cast<TCreateDirAction*>(action);
          ok = action->Execute() || dynamic_cast<TCreateShortCutAction*>(action) || (dir && dir->PerUserFolder());
        }
        if (!ok) FFilesFailed = true;
        if (action->NeedRestartExplorer) FDoNotRestartExplorer = false;
      }
    }
    DoProgress();
  }
  RegisterPlacedServers(placedServers, AVerList);
  return true;
}

void TInstallThread::RegisterPlacedServers(std::vector<TCopyFileAction*>& AServers,
                                           const std::vector<std::wstring>& AVerList) {
  if (AServers.empty()) return;
  std::vector<std::wstring> targets;
  for (const TCopyFileAction* server : AServers) targets.push_back(server->Target());
  const std::vector<bool> registered = RegisterServers(targets);
  for (size_t i = 0; i < AServers.size(); ++i) {
    TCopyFileAction& server = *AServers[i];
    const CopyActionInputs inputs(server, AVerList, nullptr, nullptr);
    AtGuardedStep([&] { server.FinishRegistration(registered[i]); });
    if (server.NeedRestartExplorer) FDoNotRestartExplorer = false;
  }
  AServers.clear();
}

std::vector<RegistryPlace> TransactionRegistryPlaces() {
  std::vector<RegistryPlace> places{{HKEY_LOCAL_MACHINE, ProductKey, L"", true},
                                    {HKEY_LOCAL_MACHINE, UninstallEntryKey, L"", true}};
  for (const std::wstring& line : UninstallList) {
    if (line.size() < 3) continue;
    const int code = (line[0] - L'0') * 10 + (line[1] - L'0');
    HKEY root = nullptr;
    std::wstring key, name;
    if ((code == acRegistry || code == acRegistryEntry) && ParseRegLine(line.substr(2), root, key, name) &&
        !name.empty()) {
      places.push_back({root, ExpandMacros(key), ExpandMacros(name), false});
    }
  }
  for (int i = 0; i < InstallActions.Count(); ++i) {
    if (auto* value = dynamic_cast<TWriteToRegAction*>(InstallActions.GetAction(i))) {
      places.push_back({value->Root, ExpandMacros(value->Key), ExpandMacros(value->Name), false});
    }
  }
  return places;
}

}  // namespace tandu
