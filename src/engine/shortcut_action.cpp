#include "engine/shortcut_action.h"

#include <algorithm>

#include "core/folders.h"
#include "engine/action_texts.h"
#include "engine/install_actions.h"
#include "engine/reboot_deletion.h"
#include "engine/shell_link.h"
#include "sysutil/contained_folder.h"
#include "sysutil/failure_boundary.h"
#include "sysutil/folder_entries.h"
#include "sysutil/system_paths.h"

namespace tandu {

namespace {

// The folders that come from the user's own shell-folder settings.
bool BeginsWithPerUserFolder(const std::wstring& path) {
  for (const wchar_t* macro : {L"$APPDATA$", L"$SMPROGRAMS$", L"$DESKTOP$", L"$FAVORITES$", L"$PROFILE$"}) {
    const std::wstring text(macro);
    if (path.size() >= text.size() && ::CompareStringOrdinal(path.data(), static_cast<int>(text.size()), text.data(),
                                                             static_cast<int>(text.size()), TRUE) == CSTR_EQUAL) {
      return true;
    }
  }
  return false;
}

}  // namespace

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
  // The deepest folder that exists must lie inside the profile before anything is made below it.
  std::wstring existing = folder;
  while (!DirectoryExists(existing)) {
    const std::wstring parent = ExcludeTrailingDelimiter(FolderPart(existing));
    if (parent.size() >= existing.size()) return win::Handle();
    existing = parent;
  }
  win::Handle held = HoldFolderWithin(existing, ProfileDir);
  // What is missing below it is made through the handles, folder by folder: a link put at a
  // missing name meanwhile is refused, never followed.
  for (size_t from = existing.size() + 1; held && from < folder.size() + 1;) {
    const size_t end = std::min(folder.find(L'\\', from), folder.size());
    win::Handle next;
    if (OpenEntry(held.Get(), folder.substr(from, end - from), true, EntryOpen::kNewOrOpen, 0,
                  FILE_SHARE_READ | FILE_SHARE_WRITE, next) != ERROR_SUCCESS) {
      return win::Handle();
    }
    held = std::move(next);
    from = end + 1;
  }
  return held;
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
  const win::Handle folder = FPerUserFolder ? HoldFolderWithin(FolderPart(Shortcut), ProfileDir) : win::Handle();
  if (FPerUserFolder && !folder) return;
  DeleteFileW(Shortcut.c_str());
  if (FileExists(Shortcut)) RenameToBackup(Shortcut, true);
}

}  // namespace tandu
