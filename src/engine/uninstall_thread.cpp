#include "engine/uninstall_thread.h"

#include <windows.h>

#include <algorithm>

#include "core/folders.h"
#include "core/product.h"
#include "engine/action_texts.h"
#include "engine/cloud_folder.h"
#include "engine/dir_tree_removal.h"
#include "engine/install_manifest.h"
#include "engine/install_transaction.h"
#include "engine/reboot_deletion.h"
#include "engine/server_registration.h"
#include "sysutil/contained_folder.h"
#include "sysutil/directory_walk.h"
#include "sysutil/failure_boundary.h"
#include "sysutil/file_version.h"
#include "sysutil/held_folder.h"
#include "sysutil/registry.h"
#include "sysutil/system_paths.h"
#include "sysutil/text_case.h"

namespace tandu {

namespace {

// What RegKey::DeleteTree needs on the key it deletes below.
constexpr REGSAM kTreeDeletionAccess = DELETE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE;

std::wstring LastComponent(const std::wstring& path) { return FileNamePart(ExcludeTrailingDelimiter(path)); }

// Deletes a file; a locked one is moved aside and scheduled for deletion at restart.
// Answers whether it is gone from its name; counts a scheduled one.
bool DeleteOrSchedule(const std::wstring& path, int& restartCount) {
  DeleteFileW(path.c_str());
  if (!FileExists(path)) return true;
  ++restartCount;
  return RenameAndDeleteOnReboot(path);
}

// Whether the list holds the path (in any letter case).
bool Listed(const std::vector<std::wstring>& list, const std::wstring& path) {
  return std::any_of(list.begin(), list.end(), [&](const std::wstring& item) { return SameText(item, path); });
}

}  // namespace

TUninstallThread::TUninstallThread(InstallProgressView* AForm, TInstallProc AInstallToolbarProc,
                                   TInstallProc AInstallAddonProc, HWND AHandleMes, std::vector<std::wstring>* AVerList,
                                   bool AFreeOnTerminate, bool AIsUpdating)
    : TCommonInstallThread(AForm, std::move(AInstallToolbarProc), std::move(AInstallAddonProc), AHandleMes, AVerList,
                           AFreeOnTerminate, AIsUpdating) {
  Start();
}

void TUninstallThread::Execute() {
  Done = 0;
  AtGuardedStep([&] {
    AddLogLine(ActionTexts().Installation.CollectData + L"...");
    int total = static_cast<int>(UninstallList.size());

    std::vector<std::wstring> keys;
    if (!FIsUpdating) keys.push_back(ProductKey);
    keys.push_back(UninstallEntryKey);
    // A full uninstall's per-user steps: the desktop link and two folder trees.
    total += static_cast<int>(keys.size()) + (FIsUpdating ? 0 : 3);
    DoSetMax(total);

    if (ProcessUninstallList(&UninstallList, false) > 0) FResultFlag = 1;
    if (!FIsUpdating) RemovePerUserItems();
    DeleteKeys(&keys);
    FOK = true;
  });
  Finish();
}

int TUninstallThread::ProcessUninstallList(std::vector<std::wstring>* AList, bool ASetMax) {
  int restartCount = 0;
  if (!AList) return 0;
  if (ASetMax) DoSetMax(static_cast<int>(AList->size()));
  UnregisterListedServers(*AList);
  for (size_t i = 0; i < AList->size(); ++i) {
    ++Done;
    for (bool again = true; again;) {
      again = false;
      const std::wstring& line = (*AList)[i];
      if (line.size() < 3 || !iswdigit(line[0]) || !iswdigit(line[1])) break;
      const int code = (line[0] - L'0') * 10 + (line[1] - L'0');
      const std::wstring body = line.substr(2);
      switch (code) {
        case acFile:
        case acShortcut: {
          std::wstring path = body;
          const bool registered = !path.empty() && path[0] == L'*';
          if (registered) path.erase(0, 1);
          const bool perUser = BeginsWithPerUserFolder(path);
          path = ExpandMacros(path);
          if (perUser) {
            RemovePerUserFile(FolderPart(path), FileNamePart(path));
          } else {
            RemoveFiles(path, registered, restartCount);
          }
          break;
        }
        case acRegistry:
        case acRegistryEntry: RemoveRegistryRecord(body); break;
        case acDir: RemoveListedDir(ExpandMacros(body), restartCount); break;
        case acFileKeep:
        case acShortcutKeep:
        case acRegistryKeep:
        case acDirKeep:
        case acRegistryEntryKeep:
          if (FIsUpdating) break;
          // A full uninstall removes these too: the line becomes its ordinary kind for good.
          (*AList)[i] = UninstallLine(code - 5, body);
          again = true;
          break;
        default:  // 10 and anything outside 10...20: nothing
          break;
      }
    }
    DoProgress();
  }
  return restartCount;
}

std::vector<std::wstring> TUninstallThread::RemovableFiles(const std::wstring& AFolder, const std::wstring& AMask,
                                                           bool& AInTransaction) const {
  InstallTransaction* transaction = ActiveTransaction();
  AInTransaction = transaction && transaction->Contains(AFolder + AMask);
  if (AInTransaction) return transaction->MatchingFiles(AFolder, AMask);
  std::vector<std::wstring> matches;
  const std::wstring cloud = CurrentCloudFolder();
  if (!cloud.empty() && SameText(AFolder, cloud)) return matches;
  const std::wstring installDir = IncludeTrailingDelimiter(InstallDir);
  if (AFolder.size() > installDir.size() && SameText(AFolder.substr(0, installDir.size()), installDir) &&
      IsLinkedPath(ExcludeTrailingDelimiter(AFolder))) {
    return matches;  // never through a link inside the installation folder
  }
  ForEachEntry(AFolder, AMask, [&](const std::wstring& name, DWORD attributes) {
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) matches.push_back(name);
  });
  return matches;
}

void TUninstallThread::UnregisterListedServers(const std::vector<std::wstring>& AList) {
  InstallTransaction* transaction = ActiveTransaction();
  std::vector<std::wstring> paths;
  for (const std::wstring& line : AList) {
    if (line.size() < 4 || !iswdigit(line[0]) || !iswdigit(line[1]) || line[2] != L'*') continue;
    int code = (line[0] - L'0') * 10 + (line[1] - L'0');
    if (!FIsUpdating && (code == acFileKeep || code == acShortcutKeep)) code -= 5;  // as the pass turns them
    if (code != acFile && code != acShortcut) continue;
    const std::wstring mask = ExpandMacros(line.substr(3));
    const std::wstring folder = FolderPart(mask);
    bool inTransaction = false;
    for (const std::wstring& name : RemovableFiles(folder, FileNamePart(mask), inTransaction)) {
      const std::wstring path = folder + name;
      if (Listed(FUnregistered, path) || Listed(FNotJournaled, path)) continue;
      // Journaled first: a rollback registers it again once it is back.
      if (inTransaction && !transaction->WillUnregister(path)) {
        FNotJournaled.push_back(path);
        continue;
      }
      FUnregistered.push_back(path);
      paths.push_back(path);
    }
  }
  UnregisterServers(paths);
}

bool TUninstallThread::UnregisterBeforeRemoval(InstallTransaction* ATransaction, const std::wstring& APath) {
  if (Listed(FNotJournaled, APath)) return false;
  if (Listed(FUnregistered, APath)) return true;
  // One the pass did not see (its record came later): journaled and unregistered on its own.
  if (ATransaction && !ATransaction->WillUnregister(APath)) return false;
  UnregisterServer(APath);
  FUnregistered.push_back(APath);
  return true;
}

void TUninstallThread::RemoveFiles(const std::wstring& APathMask, bool ARegistered, int& ARestartCount) {
  const std::wstring folder = FolderPart(APathMask);
  const std::wstring mask = FileNamePart(APathMask);
  InstallTransaction* transaction = ActiveTransaction();
  if (transaction && transaction->Contains(APathMask)) {
    SetFilesAside(*transaction, folder, mask, ARegistered);
    return;
  }
  const std::wstring cloud = CurrentCloudFolder();
  if (!cloud.empty() && SameText(folder, cloud)) {
    // The user's own folder: deleted through its handles when it may be, never scheduled.
    if (FileExists(folder + mask) && DeleteInCloudFolder(cloud, mask, ProfileDir)) {
      AddLogLine(DetailsLine(ActionTexts().Installation.DeleteFile, mask, true));
    }
    return;
  }
  bool inTransaction = false;
  for (const std::wstring& name : RemovableFiles(folder, mask, inTransaction)) {
    const std::wstring path = folder + name;
    if (ARegistered) {
      UnregisterBeforeRemoval(nullptr, path);
      RecordVersion(path, name);
    }
    const bool deleted = DeleteOrSchedule(path, ARestartCount);
    AddLogLine(DetailsLine(ActionTexts().Installation.DeleteFile, name, deleted));
  }
}

void TUninstallThread::SetFilesAside(InstallTransaction& ATransaction, const std::wstring& AFolder,
                                     const std::wstring& AMask, bool ARegistered) {
  for (const std::wstring& name : ATransaction.MatchingFiles(AFolder, AMask)) {
    const std::wstring path = AFolder + name;
    if (ARegistered) {
      if (!UnregisterBeforeRemoval(&ATransaction, path)) continue;
      RecordVersion(path, name);
    }
    // A file that cannot be moved stays in place; the new one replaces it at restart.
    const bool aside = ATransaction.SetAside(path) == ERROR_SUCCESS;
    AddLogLine(DetailsLine(ActionTexts().Installation.DeleteFile, name, aside));
  }
}

void TUninstallThread::RecordVersion(const std::wstring& APath, const std::wstring& AName) {
  if (!VerList) return;
  TFileVersionInfo info;
  ReadFileVersionInfo(APath, info);
  if (!info.FileVersion.empty()) VerList->push_back(LowerCase(AName + L"*") + info.FileVersion);
}

void TUninstallThread::RemoveRegistryRecord(const std::wstring& ABody) {
  HKEY root = nullptr;
  std::wstring key, name;
  if (!ParseRegLine(ABody, root, key, name)) return;
  key = ExpandMacros(key);
  name = ExpandMacros(name);
  AtGuardedStep([&] {
    if (!RegKeyExists(root, key, false)) return;
    RegKey opened;
    // An empty name means the record is about a key, which needs the rights for deleting a tree; a
    // single value needs only to be queried and set.
    const REGSAM access = name.empty() ? kTreeDeletionAccess : KEY_QUERY_VALUE | KEY_SET_VALUE;
    // The key was found just before, so this opens it rather than making a new one.
    if (opened.Create(root, key, access) != ERROR_SUCCESS) return;
    if (!name.empty()) {
      if (!opened.ValueExists(name)) return;
      const bool deleted = opened.DeleteValue(name) == ERROR_SUCCESS;
      AddLogLine(DetailsLine(ActionTexts().Installation.DeleteFromReg, name, deleted));
    } else {
      // Addressed to the key path below the opened key itself, as the records always were:
      // no such key exists, so the product keys stay; DeleteKeys removes the ones that go.
      const bool deleted = opened.DeleteTree(key) == ERROR_SUCCESS;
      AddLogLine(DetailsLine(ActionTexts().Installation.DeleteFromReg, LastComponent(key), deleted));
    }
  });
}

void TUninstallThread::RemoveListedDir(const std::wstring& ADir, int& ARestartCount) {
  // An update keeps the installation's folders (the new files go into them); the installation
  // folder itself is never scheduled for deletion.
  InstallTransaction* transaction = ActiveTransaction();
  if (transaction &&
      (transaction->Contains(ADir) || SameText(IncludeTrailingDelimiter(ADir), transaction->InstallDir())))
    return;
  RemoveDirOrSchedule(ADir);
  const bool gone = !DirectoryExists(ADir);
  if (!gone) ++ARestartCount;
  AddLogLine(DetailsLine(ActionTexts().Installation.DeleteDir, LastComponent(ADir), gone));
}

void TUninstallThread::RemovePerUserFile(const std::wstring& AFolder, const std::wstring& AName) {
  // No line where nothing has the name; a file there that may not be deleted from here stays.
  if (!FileExists(AFolder + AName)) return;
  const bool deleted = DeleteWithin(AFolder, AName, ProfileDir);
  AddLogLine(DetailsLine(ActionTexts().Installation.DeleteFile, AName, deleted));
}

void TUninstallThread::RemovePerUserTree(const std::wstring& AParent, const std::wstring& AName) {
  if (!DirectoryExists(AParent + AName)) return;
  const TInstallation& texts = ActionTexts().Installation;
  const win::Handle parent = HoldFolderWithin(AParent, ProfileDir);
  if (!parent) {
    AddLogLine(DetailsLine(texts.DeleteDir, AName, false));
    return;
  }
  // The libraries in it are never unregistered: the user can write there, so what they would run is the user's.
  DeleteTreeIn(parent.Get(), AName, [&](const std::wstring& name, bool isFolder, bool gone) {
    AddLogLine(DetailsLine(isFolder ? texts.DeleteDir : texts.DeleteFile, name, gone));
  });
}

void TUninstallThread::RemovePerUserItems() {
  const auto stepDone = [this] {
    ++Done;
    DoProgress();
  };
  AtGuardedStep([&] {
    RemovePerUserFile(DesktopDir, std::wstring(ProgName) + L".lnk");
    stepDone();
    RemovePerUserTree(AppDataDir, ProgName);
    stepDone();
    RemovePerUserTree(SMProgramsDir, ProgName);
    stepDone();
  });
}

// Deletes each key from its parent, since a tree is removed by its name below an open key: for
// "Software\A\B" it opens "Software\A" and deletes "B". A missing key still counts as progress.
void TUninstallThread::DeleteKeys(const std::vector<std::wstring>* AKeys) {
  if (!AKeys) return;
  AtGuardedStep([&] {
    for (const std::wstring& key : *AKeys) {
      ++Done;
      if (RegKeyExists(HKEY_LOCAL_MACHINE, key, false)) {
        RegKey parent;
        const std::wstring parentPath = ExcludeTrailingDelimiter(FolderPart(key));
        if (parent.Open(HKEY_LOCAL_MACHINE, parentPath, kTreeDeletionAccess) == ERROR_SUCCESS) {
          parent.DeleteTree(FileNamePart(key));
        }
      }
      DoProgress();
    }
  });
}

}  // namespace tandu
