#include "engine/dir_action.h"

#include "core/folders.h"
#include "engine/action_texts.h"
#include "engine/dir_tree_removal.h"
#include "engine/install_actions.h"
#include "sysutil/contained_folder.h"
#include "sysutil/folder_security.h"
#include "sysutil/system_paths.h"
#include "sysutil/text_case.h"

namespace tandu {

TCreateDirAction::TCreateDirAction(std::wstring ADir, bool AShowDetails, bool ANoUpdate)
    : TCommonAction(ANoUpdate ? acDirKeep : acDir),
      Dir(std::move(ADir)),
      ShowDetails(AShowDetails),
      FPerUserFolder(BeginsWithPerUserFolder(Dir)) {}

bool TCreateDirAction::Execute() {
  Dir = ExpandMacros(Dir);
  if (FPerUserFolder) return ExecutePerUser();
  // The installation folder lets only administrators change it wherever the user chose it (and
  // so do the folders above it made here): later elevated updates run what it holds. That holds
  // for one that exists already too.
  const bool installFolder = SameText(IncludeTrailingDelimiter(Dir), IncludeTrailingDelimiter(InstallDir));
  const bool existed = DirectoryExists(Dir);
  if (installFolder) {
    CreateInstallFolder(Dir);
  } else if (!existed) {
    ForceDirectories(Dir);
  }
  if (existed) return true;  // not ours: no line, so an uninstall never removes it
  const std::wstring name = FileNamePart(ExcludeTrailingDelimiter(Dir));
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
  if (DirectoryExists(Dir)) DeleteDirTree(Dir, true);
}

}  // namespace tandu
