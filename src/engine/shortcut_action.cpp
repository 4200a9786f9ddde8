#include "engine/shortcut_action.h"

#include "core/folders.h"
#include "engine/action_texts.h"
#include "engine/install_actions.h"
#include "engine/reboot_deletion.h"
#include "engine/shell_link.h"
#include "sysutil/contained_folder.h"
#include "sysutil/failure_boundary.h"
#include "sysutil/system_paths.h"

namespace tandu {

TCreateShortCutAction::TCreateShortCutAction(std::wstring AShortCut, std::wstring AFileName, std::wstring AParams,
                                             std::wstring AIcoFile, int AIcoIndex, bool ANoUpdate)
    : TCommonAction(ANoUpdate ? acShortcutKeep : acShortcut),
      Shortcut(std::move(AShortCut)),
      FileName(std::move(AFileName)),
      Params(std::move(AParams)),
      IcoFile(std::move(AIcoFile)),
      IcoIndex(AIcoIndex),
      FPerUserFolder(BeginsWithPerUserFolder(Shortcut)) {}

void TCreateShortCutAction::ExpandFields() {
  Shortcut = ExpandMacros(Shortcut);
  FileName = ExpandMacros(FileName);
  Params = ExpandMacros(Params);
  IcoFile = ExpandMacros(IcoFile);
}

win::Handle TCreateShortCutAction::HoldLinkFolder() const {
  const std::wstring folder = ExcludeTrailingDelimiter(FolderPart(Shortcut));
  if (!FPerUserFolder) {
    ForceDirectories(folder);
    return win::Handle();
  }
  return HoldFolderWithin(folder, ProfileDir, MissingFolders::kMake);
}

bool TCreateShortCutAction::Execute() {
  return AtActionExecute([&]() -> bool {
    ExpandFields();
    const win::Handle folder = HoldLinkFolder();
    if (FPerUserFolder && !folder) {
      AddToDetailsEx(DetailsLine(ActionTexts().Installation.CreateShortcut, FileNamePart(FileName), false));
      return false;
    }
    if (FileExists(Shortcut)) Rollback();
    if (FileExists(Shortcut)) {
      AddToDetailsEx(DetailsLine(ActionTexts().Installation.OverwriteFile, FileNamePart(Shortcut), false));
      return false;
    }
    CreateShellLink(Shortcut, IcoIndex, SW_SHOWNORMAL, FileName, Params, ExcludeTrailingDelimiter(FolderPart(FileName)),
                    L"", IcoFile);
    const bool created = FileExists(Shortcut);
    AddToDetailsEx(DetailsLine(ActionTexts().Installation.CreateShortcut, FileNamePart(FileName), created));
    if (created) AddToUninstallLogEx(UninstallLine(ActionType(), Shortcut));
    return created;
  });
}

void TCreateShortCutAction::Rollback() {
  ExpandFields();
  if (FPerUserFolder) {
    // Through the held folder only, and never scheduled: what cannot go now stays.
    DeleteWithin(FolderPart(Shortcut), FileNamePart(Shortcut), ProfileDir);
    return;
  }
  DeleteFileW(Shortcut.c_str());
  if (FileExists(Shortcut)) RenameToBackup(Shortcut, true);
}

}  // namespace tandu
