#include "engine/copy_file_action.h"

#include <windows.h>

#include <stdexcept>

#include "core/folders.h"
#include "engine/action_texts.h"
#include "engine/install_actions.h"
#include "engine/install_transaction.h"
#include "engine/payload_extraction.h"
#include "engine/payload_session.h"
#include "engine/reboot_deletion.h"
#include "engine/server_registration.h"
#include "engine/versions.h"
#include "sysutil/failure_boundary.h"
#include "sysutil/file_version.h"
#include "sysutil/system_paths.h"
#include "sysutil/text_case.h"

namespace tandu {

TCopyFileAction::TCopyFileAction(std::wstring AResName, std::wstring AInstallToDir, std::wstring AInstallRelFileName,
                                 std::wstring AFileInArcRelName, bool ARegisterDLL, TWinBit AWinToUse,
                                 TDotNetVersions ADotNetVersion, bool AAddResultToDetails)
    : TCommonAction(acFile),
      ResName(std::move(AResName)),
      InstallToDir(std::move(AInstallToDir)),
      InstallRelFileName(std::move(AInstallRelFileName)),
      FileInArcRelName(std::move(AFileInArcRelName)),
      RegDLL(ARegisterDLL),
      WinToUse(AWinToUse),
      DotNetVersion(ADotNetVersion),
      AddResultToDetails(AAddResultToDetails) {}

// Overwrites the fields in place. Execute and Rollback both call it, so within one run the already
// expanded text can pass through here again.
void TCopyFileAction::ExpandFields() {
  InstallToDir = IncludeTrailingDelimiter(ExpandMacros(InstallToDir));
  InstallRelFileName = ExpandMacros(InstallRelFileName);
}

bool TCopyFileAction::GetFileVerStr(const std::wstring& AShortFileName, std::wstring& AVersion) const {
  if (!FileVerList) return false;
  const std::wstring key = LowerCase(AShortFileName + L"*");
  for (const std::wstring& line : *FileVerList) {
    if (line.compare(0, key.size(), key) == 0) {
      AVersion = line.substr(key.size());
      return true;
    }
  }
  return false;
}

// wbAll and an empty .NET set each mean no restriction; otherwise both rules must pass.
bool TCopyFileAction::SkippedByRules() const {
  if (WinToUse != wbAll && GetWinBit() != WinToUse) return true;
  return !DotNetVersion.Empty() && !DotNetVersionsInstalled(DotNetVersion, false);
}

std::wstring TCopyFileAction::PlannedItem() const {
  if (SkippedByRules()) return {};
  // Expands a copy, leaving the fields as they were; the fallback name matches the one ExtractTo
  // derives.
  return FileInArcRelName.empty() ? FileNamePart(ExpandMacros(InstallRelFileName)) : FileInArcRelName;
}

bool TCopyFileAction::Execute() {
  NeedRestartExplorer = false;
  ExpandFields();
  if (SkippedByRules()) return true;

  const std::wstring target = Target();
  // What any earlier run queued for the next start on this name (a deletion, a replacement by
  // its ".new") must not undo the new file then.
  WithdrawPendingOperationsNaming(std::vector<std::wstring>{target, target + L".new"});
  InstallTransaction* transaction = ActiveTransaction();
  if (transaction && transaction->Contains(target)) {
    // A folder of the installation that is a link leads elsewhere: nothing is written through it.
    const bool plain = transaction->ReachesPlainly(target);
    if (!plain || !PrepareInTransaction(*transaction)) {
      if (plain && FileExists(target)) return ReplaceAtRestart();
      if (AddResultToDetails) {
        AddToDetailsEx(DetailsLine(ActionTexts().Installation.ExtractFile, InstallRelFileName, false));
      }
      return false;
    }
  } else if (FileExists(target)) {
    Rollback();
    if (FileExists(target)) return ReplaceAtRestart();
  } else if (!DirectoryExists(FolderPart(target))) {
    ForceDirectories(FolderPart(target));
  }

  // The extraction and the registration may raise: the action fails.
  const bool ok = AtActionExecute([&] { return ExtractAndRegister(); });
  if (!ok && AddResultToDetails) {
    AddToDetailsEx(DetailsLine(ActionTexts().Installation.ExtractFile, InstallRelFileName, false));
  }
  return ok;
}

bool TCopyFileAction::PrepareInTransaction(InstallTransaction& ATransaction) {
  const std::wstring target = Target();
  // An earlier run's file waiting to replace this one goes aside with it.
  const DWORD pendingAside = ATransaction.SetAside(target + L".new");
  if (pendingAside != ERROR_SUCCESS && pendingAside != ERROR_FILE_NOT_FOUND) return false;
  if (RegDLL && FileExists(target)) {
    if (!ATransaction.WillUnregister(target)) return false;
    UnregisterServer(target);
  }
  const DWORD aside = ATransaction.SetAside(target);
  if (aside != ERROR_SUCCESS && aside != ERROR_FILE_NOT_FOUND) return false;
  const std::wstring folder = FolderPart(target);
  if (!DirectoryExists(folder) &&
      (!ATransaction.WillMakeFolder(ExcludeTrailingDelimiter(folder)) || !ForceDirectories(folder))) {
    return false;
  }
  return ATransaction.WillPlace(target, RegDLL);
}

int TCopyFileAction::ExtractTo(const std::wstring& ARelName) {
  // Derived from the installed name, not from ARelName, so a pending "app.dll.new" is still looked
  // up as "app.dll".
  if (FileInArcRelName.empty()) FileInArcRelName = FileNamePart(InstallRelFileName);
  if (StagedItem) return PlaceStagedItem(*StagedItem, InstallToDir + ARelName);
  return ExtractArchiveFile(TempDir + L"Data.dat", TempDir, InstallToDir, nullptr, nullptr, L"LZMALIB", ARelName,
                            FileInArcRelName);
}

bool TCopyFileAction::ReplaceAtRestart() {
  const std::wstring target = Target();
  const std::wstring pendingName = InstallRelFileName + L".new";
  const std::wstring pending = InstallToDir + pendingName;
  InstallTransaction* transaction = ActiveTransaction();
  if (transaction && transaction->Contains(target) && !transaction->WillPlace(pending, false)) return false;
  const int code = AtGuardedStep(kExtractException, [&] { return ExtractTo(pendingName); });
  // Queued after any deletion of the target this run scheduled, so it runs after it.
  if (code == kExtractOK && ReplaceOnReboot(pending, target)) {
    AddToDetailsEx(DetailsLine(ActionTexts().Installation.ReplaceAtRestart, InstallRelFileName, true));
    AddToUninstallLogEx(UninstallLine(acFile, (RegDLL ? L"*" : L"") + target));
    return true;
  }
  DeleteFileW(pending.c_str());
  if (code == kExtractNoSuchItem) AddResultToDetails = false;
  if (AddResultToDetails) {
    AddToDetailsEx(DetailsLine(ActionTexts().Installation.OverwriteFile, InstallRelFileName, false));
  }
  return false;
}

bool TCopyFileAction::ExtractAndRegister() {
  const int code = ExtractTo(InstallRelFileName);
  if (code == kExtractOK) {
    AddToDetailsEx(DetailsLine(ActionTexts().Installation.ExtractFile, InstallRelFileName, true));
    AddToUninstallLogEx(UninstallLine(acFile, (RegDLL ? L"*" : L"") + Target()));
  } else if (code == kExtractNoSuchItem) {
    AddResultToDetails = false;  // for good: a payload without this item is not an error to show
    return false;
  } else if (AddResultToDetails) {
    return false;
  }

  if (RegDLL) {
    if (PendingRegistrations) {
      PendingRegistrations->push_back(this);
    } else {
      // In a transaction the registration is waited for: the commit follows every change.
      const std::wstring target = Target();
      FinishRegistration(ActiveTransaction() ? RegisterServerAndWait(target) : RegisterServer(target));
    }
  }
  return true;
}

void TCopyFileAction::FinishRegistration(bool ARegistered) {
  const std::wstring target = Target();
  NeedRestartExplorer = ARegistered;
  AddToDetailsEx(DetailsLine(ActionTexts().Installation.RegisterDLL, InstallRelFileName, ARegistered));

  std::wstring earlier;
  if (GetFileVerStr(FileNamePart(target), earlier)) {
    TFileVersionInfo info;
    TVersionNumbers before, now;
    ReadFileVersionInfo(target, info);
    if (ParseVersion(info.FileVersion, now) && ParseVersion(earlier, before)) {
      NeedRestartExplorer = !SameVersion(before, now, false);
    }
  }
}

void TCopyFileAction::Rollback() {
  ExpandFields();
  const std::wstring target = Target();
  // Unregistering comes first, while the library is still on disk.
  if (RegDLL) UnregisterServer(target);
  DeleteFileW(target.c_str());
  // A file that cannot be deleted, for instance one in use, is renamed to free its path.
  if (FileExists(target)) RenameToBackup(target, true);
}

}  // namespace tandu
