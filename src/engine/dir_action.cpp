#include "engine/dir_action.h"

#include "core/folders.h"
#include "engine/action_texts.h"
#include "engine/dir_tree_removal.h"
#include "engine/install_actions.h"
#include "sysutil/contained_folder.h"
#include "sysutil/folder_security.h"
#include "sysutil/held_folder.h"
#include "sysutil/system_paths.h"
#include "sysutil/text_case.h"

namespace tandu {

InstallFolderHold InstallFolder;

FolderRefusal InstallFolderHold::Take(const std::wstring& dir) {
  Release();
  // The whole way first: nothing is made below a link or in a folder others may change.
  FolderRefusal refusal = CheckInstallFolder(dir);
  if (refusal != FolderRefusal::kNone) return refusal;
  const DWORD created = CreateInstallFolderNew(dir);
  if (created != ERROR_SUCCESS && created != ERROR_ALREADY_EXISTS) return RefusalForError(created);
  // Made here, or there already (or made by someone at that moment): the way and the folder once
  // more, now that it exists.
  refusal = CheckInstallFolder(dir);
  if (refusal != FolderRefusal::kNone) return refusal;
  win::Handle folder = OpenFolderNoLink(dir, READ_CONTROL);
  if (!folder)
    return RefusalForError(::GetLastError() == ERROR_REPARSE_TAG_MISMATCH ? ERROR_REPARSE_TAG_MISMATCH
                                                                          : ERROR_PATH_NOT_FOUND);
  refusal = CheckOpenInstallFolder(folder.Get());
  if (refusal != FolderRefusal::kNone) return refusal;
  handle_ = std::move(folder);
  path_ = IncludeTrailingDelimiter(dir);
  made_ = created == ERROR_SUCCESS;
  return FolderRefusal::kNone;
}

bool InstallFolderHold::Holds(const std::wstring& dir) const {
  return handle_ && SameText(IncludeTrailingDelimiter(dir), path_);
}

void InstallFolderHold::Release() {
  handle_.Reset();
  path_.clear();
  made_ = false;
}

TCreateDirAction::TCreateDirAction(std::wstring ADir, bool AShowDetails, bool ANoUpdate)
    : TCommonAction(ANoUpdate ? acDirKeep : acDir),
      Dir(std::move(ADir)),
      ShowDetails(AShowDetails),
      FPerUserFolder(BeginsWithPerUserFolder(Dir)) {}

bool TCreateDirAction::Execute() {
  Dir = ExpandMacros(Dir);
  if (FPerUserFolder) return ExecutePerUser();
  const std::wstring name = FileNamePart(ExcludeTrailingDelimiter(Dir));
  // Later elevated updates run what the installation folder holds: it is the setup's own, made
  // new or checked again, and held.
  if (SameText(IncludeTrailingDelimiter(Dir), IncludeTrailingDelimiter(InstallDir))) {
    // The run's hold when the worker took it; else one of this action's own, for the check.
    InstallFolderHold own;
    InstallFolderHold& hold = InstallFolder.Holds(Dir) ? InstallFolder : own;
    const FolderRefusal refusal = hold.Holds(Dir) ? FolderRefusal::kNone : hold.Take(Dir);
    if (refusal != FolderRefusal::kNone) {
      AddToDetailsEx(DetailsLine(ActionTexts().Installation.CreateDir, name, false));
      throw InstallFolderRefused(refusal);
    }
    if (!hold.Made()) return true;  // not ours: no line, so an uninstall never removes it
    if (ShowDetails) AddToDetailsEx(DetailsLine(ActionTexts().Installation.CreateDir, name, true));
    AddToUninstallLogEx(UninstallLine(ActionType(), Dir));
    return true;
  }
  if (DirectoryExists(Dir)) return true;  // not ours: no line, so an uninstall never removes it
  ForceDirectories(Dir);
  if (!DirectoryExists(Dir)) {
    AddToDetailsEx(DetailsLine(ActionTexts().Installation.CreateDir, name, false));
    return false;
  }
  if (ShowDetails) AddToDetailsEx(DetailsLine(ActionTexts().Installation.CreateDir, name, true));
  AddToUninstallLogEx(UninstallLine(ActionType(), Dir));
  return true;
}

bool TCreateDirAction::ExecutePerUser() {
  const bool existed = DirectoryExists(Dir);
  const bool held = static_cast<bool>(HoldFolderWithin(Dir, ProfileDir, MissingFolders::kMake));
  const std::wstring name = FileNamePart(ExcludeTrailingDelimiter(Dir));
  if (!held) {
    AddToDetailsEx(DetailsLine(ActionTexts().Installation.CreateDir, name, false));
    return false;
  }
  if (existed) return true;  // not ours: no line, so an uninstall never removes it
  if (ShowDetails) AddToDetailsEx(DetailsLine(ActionTexts().Installation.CreateDir, name, true));
  AddToUninstallLogEx(UninstallLine(ActionType(), Dir));
  return true;
}

void TCreateDirAction::Rollback() {
  Dir = ExpandMacros(Dir);
  if (FPerUserFolder) {
    // Only the empty folder goes, through the held parent; nothing is scheduled.
    const std::wstring dir = ExcludeTrailingDelimiter(Dir);
    DeleteWithin(FolderPart(dir), FileNamePart(dir), ProfileDir);
    return;
  }
  if (InstallFolder.Holds(Dir)) InstallFolder.Release();
  if (DirectoryExists(Dir)) DeleteDirTree(Dir, true);
}

}  // namespace tandu
