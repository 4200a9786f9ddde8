// The install worker and the uninstall worker.
#pragma once

#include "engine/install_thread_base.h"
#include "engine/payload_session.h"

namespace tandu {

// Brings the payload to disk first (the library written and loaded once, the archive opened
// once from the own resource, every item the copy actions need extracted in one pass into
// TempDir), then removes an earlier installation when this is an update, runs InstallActions in
// order (the copy actions place their staged items), removes TempDir, and tells the wizard its
// end. When the payload cannot be brought to disk, nothing is removed and nothing installed.
class TInstallThread : public TCommonInstallThread {
 public:
  TInstallThread(InstallProgressView* AForm, TInstallProc AInstallToolbarProc, TInstallProc AInstallAddonProc,
                 HWND AHandleMes, std::vector<std::wstring>* AVerList, bool AFreeOnTerminate, bool AIsUpdating);

 protected:
  void Execute() override;

 private:
  // Opens the payload and stages the items of every copy action that will run; fills APlan
  // (per action index: its staged item, or null). False when the payload is not in place.
  bool StagePayload(TPayloadSession& APayload, TPayloadPlan& APlan, std::vector<TStagedItem*>& AStaged);
  void RunActions(const std::vector<std::wstring>& AVerList, const std::vector<TStagedItem*>& AStaged);
};

// Replays UninstallList. While updating it keeps what an update keeps and records the versions
// of the registered libraries it removes in the given version list; a full uninstall also
// removes the per-user folders, the desktop link and the product key.
class TUninstallThread : public TCommonInstallThread {
 public:
  TUninstallThread(InstallProgressView* AForm, TInstallProc AInstallToolbarProc, TInstallProc AInstallAddonProc,
                   HWND AHandleMes, std::vector<std::wstring>* AVerList, bool AFreeOnTerminate, bool AIsUpdating);

  // The steps of a run, each answering the number of things left for the next restart.
  int ProcessUninstallList(std::vector<std::wstring>* AList, bool ASetMax);
  int CollectUserFiles(const std::vector<std::wstring>* AFolders, std::vector<std::wstring>* AFiles);
  int DeleteCollected(const std::vector<std::wstring>* AFolders, const std::vector<std::wstring>* AFiles);
  void DeleteKeys(const std::vector<std::wstring>* AKeys);

 protected:
  void Execute() override;

 private:
  void RemoveFiles(const std::wstring& APathMask, bool ARegistered, int& ARestartCount);
  void RemoveRegistryRecord(const std::wstring& ABody);
  void RemoveListedDir(const std::wstring& ADir, int& ARestartCount);
  void RecordVersion(const std::wstring& APath, const std::wstring& AName);
};

// Every sub-folder below ADir, each after all of its own sub-folders, then ADir itself. A folder
// link is listed (so the link is removed) but not entered.
void CollectDirs(const std::wstring& ADir, std::vector<std::wstring>* AList);
// Every file below ADir (depth first), inserted at the front of AList as full paths. Folder links
// are not entered: what they point to is not the product's.
void CollectFiles(std::vector<std::wstring>* AList, const std::wstring& ADir);

// Lets RunInstallWorker create these workers.
void RegisterInstallWorkers();

}  // namespace tandu
