// What every install action shares; the four kinds (extract one file, create a shell link, write
// one registry value, create a folder) have headers of their own. Each carries itself out
// (Execute), clears the way for itself (Rollback), reports one details-log line per outcome and
// forms the uninstall line that an uninstall could replay.
//
// Actions run on the install worker, one at a time; they hold no locks. Paths, keys and names
// are written in folder macros and are replaced by their expanded forms when the action runs.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/worker_contract.h"  // TAddToLog: receives one line; an empty one is a no-op

namespace tandu {

// The action codes: the kind of change, the first two characters of an uninstall line.
// 16...20 are the kinds that an update keeps.
enum ActionCode : uint8_t {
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
constexpr bool IsKeptOnUpdate(int code) { return code >= 16 && code <= 20; }

// "<label>: <subject> - <OK|failed>", the result words from the translation table.
std::wstring DetailsLine(const std::wstring& label, const std::wstring& subject, bool ok);

// The registry body of an uninstall line: "<length of name>*<root as unsigned>*<key>*<name>".
// A whole-key record uses the name "*".
std::wstring FormatRegLine(HKEY ARoot, const std::wstring& AKey, const std::wstring& AName);
// The inverse; a whole-key record ("*") and a default value both give an empty name.
bool ParseRegLine(const std::wstring& ABody, HKEY& ARoot, std::wstring& AKey, std::wstring& AName);

// The two-digit code followed by the body.
std::wstring UninstallLine(int code, const std::wstring& body);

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

// The actions in execution order; owns them. An entry may be empty.
class TInstallActionList {
 public:
  TInstallActionList() = default;
  TInstallActionList(const TInstallActionList&) = delete;
  TInstallActionList& operator=(const TInstallActionList&) = delete;

  void Add(std::unique_ptr<TCommonAction> AAction) { FItems.push_back(std::move(AAction)); }
  int Count() const { return static_cast<int>(FItems.size()); }
  TCommonAction* GetAction(int Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }
  void PutAction(int Index, std::unique_ptr<TCommonAction> Value) {
    FItems.at(static_cast<size_t>(Index)) = std::move(Value);
  }
  // Non-empty entries with that action code.
  int CountType(uint8_t AType) const;
  // Removes the entry and hands it back; an index out of range does nothing.
  std::unique_ptr<TCommonAction> Delete(int Index);

 private:
  std::vector<std::unique_ptr<TCommonAction>> FItems;
};

}  // namespace tandu
