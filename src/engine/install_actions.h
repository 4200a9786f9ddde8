// The install actions: extract one file, create a shell link, write one registry value, create
// a folder. Each carries itself out (Execute), clears the way for itself (Rollback), reports one
// details-log line per outcome and forms the uninstall line that an uninstall could replay.
//
// Actions run on the install worker, one at a time; they hold no locks. Paths, keys and names
// are written in folder macros and are replaced by their expanded forms when the action runs.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/worker_contract.h"  // TAddToLog: receives one line; an empty one is a no-op
#include "engine/platform_checks.h"

namespace tandu {

class RegKey;

struct TStagedItem;

// The action codes: the kind of change, the first two characters of an uninstall line.
// 16...20 are the kinds that an update keeps.
enum TActionCode : uint8_t {
  acFile = 11,
  acShortcut = 12,
  acRegistry = 13,
  acDir = 14,
  acRegistryEntry = 15,
  acFileKeep = 16,
  acShortcutKeep = 17,
  acRegistryKeep = 18,
  acDirKeep = 19,
  acRegistryEntryKeep = 20,
};
constexpr bool IsKeptOnUpdate(int ACode) { return ACode >= 16 && ACode <= 20; }

// "<label>: <subject> - <OK|failed>", the result words from the translation table.
std::wstring DetailsLine(const std::wstring& ALabel, const std::wstring& ASubject, bool AOK);

// The registry body of an uninstall line: "<length of name>*<root as unsigned>*<key>*<name>".
// A whole-key record uses the name "*".
std::wstring FormatRegLine(HKEY ARoot, const std::wstring& AKey, const std::wstring& AName);
// The inverse; a whole-key record ("*") and a default value both give an empty name.
bool ParseRegLine(const std::wstring& ABody, HKEY& ARoot, std::wstring& AKey, std::wstring& AName);

// The two-digit code followed by the body.
std::wstring UninstallLine(int ACode, const std::wstring& ABody);

class TCommonAction {
 public:
  explicit TCommonAction(uint8_t AActionType) : FActionType(AActionType) {}
  virtual ~TCommonAction() = default;
  TCommonAction(const TCommonAction&) = delete;
  TCommonAction& operator=(const TCommonAction&) = delete;

  // True when done or skipped by the action's own rules; false when it failed. Never raises
  // (but see TCreateDirAction).
  virtual bool Execute() = 0;
  virtual void Rollback() = 0;

  uint8_t ActionType() const { return FActionType; }
  void AddToDetailsEx(const std::wstring& AStr) const;
  void AddToUninstallLogEx(const std::wstring& AStr) const;

  TAddToLog AddToDetails;
  TAddToLog AddToUninstallLog;
  bool NeedRestartExplorer = false;

 private:
  const uint8_t FActionType;
};

class TCopyFileAction : public TCommonAction {
 public:
  TCopyFileAction(std::wstring AResName, std::wstring AInstallToDir, std::wstring AInstallRelFileName,
                  std::wstring AFileInArcRelName, bool ARegisterDLL, TWinBit AWinToUse,
                  TDotNetVersions ADotNetVersion, bool AAddResultToDetails);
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
  TStagedItem* StagedItem = nullptr;

 private:
  void ExpandFields();
  bool SkippedByRules() const;
  std::wstring Target() const { return InstallToDir + InstallRelFileName; }
  // The payload item at ARelName below InstallToDir: ExtractArchiveFile's code.
  int ExtractTo(const std::wstring& ARelName);
  // False when the item could not be placed and its failure line is due (Execute writes it).
  bool ExtractAndRegister();
  // The target cannot be replaced now: the new file goes beside it and over it at restart.
  bool ReplaceAtRestart();
};

class TCreateShortCutAction : public TCommonAction {
 public:
  TCreateShortCutAction(std::wstring AShortCut, std::wstring AFileName, std::wstring AParams, std::wstring AIcoFile,
                        int AIcoIndex, bool ANoUpdate);
  bool Execute() override;
  void Rollback() override;

  std::wstring Shortcut;
  std::wstring FileName;
  std::wstring Params;
  std::wstring IcoFile;
  int IcoIndex;

 private:
  void ExpandFields();
};

enum TRegValueType { vtString, vtInteger, vtBoolean, vtDate };

class TWriteToRegAction : public TCommonAction {
 public:
  TWriteToRegAction(HKEY ARoot, std::wstring AKey, std::wstring AName, std::wstring AValueStr, bool ARemoveBackSlash,
                    bool ADoNotOverwrite, std::wstring AExceptOfValue);
  TWriteToRegAction(HKEY ARoot, std::wstring AKey, std::wstring AName, int32_t AValueInt, bool ADoNotOverwrite,
                    int32_t AExceptOfValue);
  TWriteToRegAction(HKEY ARoot, std::wstring AKey, std::wstring AName, bool AValueBool, bool ADoNotOverwrite,
                    bool AExceptOfValue);
  // Dates are days since 1899-12-30.
  TWriteToRegAction(HKEY ARoot, std::wstring AKey, std::wstring AName, double AValueDate, bool ADoNotOverwrite,
                    double AExceptOfValue);
  bool Execute() override;
  void Rollback() override;

  TRegValueType RegValueType;
  HKEY Root;
  std::wstring Key;
  std::wstring Name;
  std::wstring ValueStr;
  int32_t ValueInt = 0;
  bool ValueBool = false;
  double ValueDate = 0;
  std::wstring ExceptOfValueStr;
  int32_t ExceptOfValueInt = 0;
  bool ExceptOfValueBool = false;
  double ExceptOfValueDate = 0;
  bool RemoveBackSlash = false;
  bool DoNotOverwrite;

 private:
  TWriteToRegAction(TRegValueType AType, HKEY ARoot, std::wstring AKey, std::wstring AName, bool ADoNotOverwrite);
  void ExpandFields();
  bool ValueEqualsExcept() const;
  LSTATUS WriteValue(RegKey& AKey) const;  // the system's code
};

class TCreateDirAction : public TCommonAction {
 public:
  TCreateDirAction(std::wstring ADir, bool AShowDetails, bool ANoUpdate);
  // Raises when creating the folder raises; the install worker then ends the run as failed.
  bool Execute() override;
  void Rollback() override;

  std::wstring Dir;
  bool ShowDetails;
};

// The actions in execution order; owns them. An entry may be empty.
class TInstallActionList {
 public:
  TInstallActionList() = default;
  TInstallActionList(const TInstallActionList&) = delete;
  TInstallActionList& operator=(const TInstallActionList&) = delete;

  void Add(std::unique_ptr<TCommonAction> AAction) { FItems.push_back(std::move(AAction)); }
  int Count() const { return static_cast<int>(FItems.size()); }
  TCommonAction* GetAction(int Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }
  void PutAction(int Index, std::unique_ptr<TCommonAction> Value) { FItems.at(static_cast<size_t>(Index)) = std::move(Value); }
  // Non-empty entries with that action code.
  int CountType(uint8_t AType) const;
  // Removes the entry and hands it back; an index out of range does nothing.
  std::unique_ptr<TCommonAction> Delete(int Index);

 private:
  std::vector<std::unique_ptr<TCommonAction>> FItems;
};

}  // namespace tandu
