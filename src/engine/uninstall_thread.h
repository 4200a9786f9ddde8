// The uninstall worker, and the walks it removes a folder tree with.
#pragma once

#include <string>
#include <vector>

#include "engine/install_thread_base.h"

namespace tandu {

class InstallTransaction;

// Replays UninstallList. While updating it keeps what an update keeps and records the versions
// of the registered libraries it removes in the given version list; a full uninstall also
// removes the per-user folders, the desktop link and the product key.
class TUninstallThread : public TCommonInstallThread {
 public:
  TUninstallThread(InstallProgressView* AForm, TInstallProc AInstallToolbarProc, TInstallProc AInstallAddonProc,
                   HWND AHandleMes, std::vector<std::wstring>* AVerList, bool AFreeOnTerminate, bool AIsUpdating);

  // The steps of a run, each answering the number of things left for the next restart.
  int ProcessUninstallList(std::vector<std::wstring>* AList, bool ASetMax);
  void DeleteKeys(const std::vector<std::wstring>* AKeys);

 protected:
  void Execute() override;

 private:
  // The files matching AMask in AFolder that RemoveFiles would take: none in the user's cloud
  // folder, none behind a link inside the installation folder. AInTransaction: they are the
  // transaction's (set aside, not deleted).
  std::vector<std::wstring> RemovableFiles(const std::wstring& AFolder, const std::wstring& AMask,
                                           bool& AInTransaction) const;
  // The registered files the list's records name, journaled (in the transaction) and then
  // unregistered in one pass before any of them is removed.
  void UnregisterListedServers(const std::vector<std::wstring>& AList);
  // Whether the library may be removed now: unregistered by the pass, or now on its own. False
  // when its unregistration could not be journaled (it stays).
  bool UnregisterBeforeRemoval(InstallTransaction* ATransaction, const std::wstring& APath);
  void RemoveFiles(const std::wstring& APathMask, bool ARegistered, int& ARestartCount);
  void RemoveRegistryRecord(const std::wstring& ABody);
  void RemoveListedDir(const std::wstring& ADir, int& ARestartCount);
  // In an update's transaction: the matching files of the installation moved aside (the
  // registered ones unregistered first), nothing deleted or scheduled.
  void SetFilesAside(InstallTransaction& ATransaction, const std::wstring& AFolder, const std::wstring& AMask,
                     bool ARegistered);
  void RecordVersion(const std::wstring& APath, const std::wstring& AName);

  // Paths unregistered by this run; paths not unregistered because the journal failed.
  std::vector<std::wstring> FUnregistered;
  std::vector<std::wstring> FNotJournaled;
  // The per-user folders' items ($DESKTOP$, $FAVORITES$, $PROFILE$..., $APPDATA$Tandu,
  // $SMPROGRAMS$Tandu): deleted through folders held inside the user's profile with no link on the
  // way (sysutil/contained_folder.h), never scheduled for the next start; elsewhere they stay
  // with a failure line.
  void RemovePerUserFile(const std::wstring& AFolder, const std::wstring& AName);
  void RemovePerUserTree(const std::wstring& AParent, const std::wstring& AName);
  void RemovePerUserItems();
};

}  // namespace tandu
