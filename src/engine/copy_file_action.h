// The action that places one file of the payload (and registers it when it is a server library).
#pragma once

#include <string>
#include <vector>

#include "engine/install_actions.h"
#include "engine/platform_checks.h"

namespace tandu {

struct StagedPayloadItem;
class InstallTransaction;

class TCopyFileAction : public TCommonAction {
 public:
  TCopyFileAction(std::wstring AResName, std::wstring AInstallToDir, std::wstring AInstallRelFileName,
                  std::wstring AFileInArcRelName, bool ARegisterDLL, TWinBit AWinToUse, TDotNetVersions ADotNetVersion,
                  bool AAddResultToDetails);
  bool Execute() override;
  void Rollback() override;
  // The earlier installation's version of a file, from FileVerList ("name*version" lines).
  bool GetFileVerStr(const std::wstring& AShortFileName, std::wstring& AVersion) const;
  // The archive item that Execute would extract now, or empty when the width or .NET rule
  // skips the action. Changes nothing.
  std::wstring PlannedItem() const;

  std::wstring ResName;
  std::wstring InstallToDir;
  std::wstring InstallRelFileName;
  std::wstring FileInArcRelName;
  bool RegDLL;
  TWinBit WinToUse;
  TDotNetVersions DotNetVersion;
  bool AddResultToDetails;
  // Not owned: given by the install worker for the time of Execute.
  const std::vector<std::wstring>* FileVerList = nullptr;
  // Not owned: the item as the install worker's payload pass staged it, placed by Execute
  // instead of an extraction of its own; null: Execute extracts from TempDir + "Data.dat".
  StagedPayloadItem* StagedItem = nullptr;
  // Not owned: given by the install worker for the time of Execute. A placed server library joins
  // it instead of being registered on its own; the worker registers the gathered ones in one
  // pass and hands each its answer through FinishRegistration.
  std::vector<TCopyFileAction*>* PendingRegistrations = nullptr;

  std::wstring Target() const { return InstallToDir + InstallRelFileName; }
  // The registration's outcome for the placed library: its details line, and whether the
  // shell's extensions must be reloaded (a registered library whose version changed).
  void FinishRegistration(bool ARegistered);

 private:
  void ExpandFields();
  bool SkippedByRules() const;
  // The payload item at ARelName below InstallToDir: ExtractArchiveFile's code.
  int ExtractTo(const std::wstring& ARelName);
  // False when the item could not be placed and its failure line is due (Execute writes it).
  bool ExtractAndRegister();
  // Clears the way for the target in a transaction: the earlier file (unregistered first when it
  // is a server) moved aside and the placement journaled. False when the earlier file stays.
  bool PrepareInTransaction(InstallTransaction& ATransaction);
  // The target cannot be replaced now: the new file goes beside it and over it at restart.
  bool ReplaceAtRestart();
};

}  // namespace tandu
