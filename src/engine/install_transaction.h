// An installation or update as one transaction: every change is written to a journal before it is
// made; what an update removes from the installation folder is moved aside into a folder of the
// setup's own inside it (same volume, administrators only) instead of deleted. Commit deletes what
// was moved aside; a rollback, or the next run after a killed one, puts the earlier state back.
// Owned and used by the install worker's thread (and the uninstall worker it waits for).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "engine/transaction_journal.h"
#include "sysutil/held_folder.h"
#include "sysutil/win_handles.h"

namespace tandu {

// The name of the setup's own folder in the installation folder while a transaction runs.
extern const wchar_t* const TransactionFolderName;

// A registry value (or, with an empty name and isKey, a whole key) whose state the journal keeps.
struct RegistryPlace {
  HKEY root = nullptr;
  std::wstring key;
  std::wstring name;
  bool isKey = false;
};

// Test seam: told the number (from 1) and kind of each journal line once it is on the disk,
// before its step is taken. Null in the shipped program; only a test build of the setup sets it.
struct TransactionCalls {
  void (*stepReached)(int step, wchar_t kind);
};
extern TransactionCalls TransactionServices;

class InstallTransaction {
 public:
  InstallTransaction() = default;
  // A transaction neither committed nor rolled back leaves its journal for the next run.
  ~InstallTransaction() = default;
  InstallTransaction(const InstallTransaction&) = delete;
  InstallTransaction& operator=(const InstallTransaction&) = delete;

  // Holds `installDir` (opened never through a link at its name), makes the setup's folder in it
  // and writes the journal's head and the present state of `places`. `madeFolder`: this run made
  // the installation folder (a rollback removes it when it is empty). False, with nothing
  // changed but what a rollback undoes, when any of that fails.
  bool Begin(const std::wstring& installDir, bool isUpdate, bool madeFolder, const std::vector<RegistryPlace>& places);
  bool Begun() const { return static_cast<bool>(journal_); }
  const std::wstring& InstallDir() const { return installDir_; }

  // Whether `path` lies in the installation folder; `relative` gets the part below it.
  bool Contains(const std::wstring& path, std::wstring* relative = nullptr) const;
  // The plain files (no links) in the folder of the installation whose names match `mask`
  // ("*" and "?"), the folder reached from the held folder without passing a link.
  std::vector<std::wstring> MatchingFiles(const std::wstring& folder, const std::wstring& mask) const;

  // Whether every folder from the installation folder down to the one that holds `path` is a
  // plain folder or missing (none of them a link): what is placed at `path` stays inside.
  bool ReachesPlainly(const std::wstring& path) const;

  // Moves the file at `path` (in the installation folder) aside. ERROR_SUCCESS when it was
  // moved, ERROR_FILE_NOT_FOUND when nothing (or only a link) is there, or the system's code
  // (the file stays).
  DWORD SetAside(const std::wstring& path);
  // Journals a step before it is taken; false when the line is not on the disk (the step must
  // not be taken then).
  bool WillUnregister(const std::wstring& path);
  bool WillPlace(const std::wstring& path, bool registered);
  bool WillMakeFolder(const std::wstring& path);
  bool WillMakeOutsideFile(const std::wstring& path);

  // Marks the new installation whole and deletes what was moved aside (a file in use is
  // scheduled for deletion at restart). False when the mark is not on the disk (then roll back).
  bool Commit();
  // Puts every journaled change back and ends the transaction.
  void Rollback();

 private:
  bool Append(const JournalEntry& entry);

  std::wstring installDir_;  // with a trailing delimiter
  win::Handle root_;         // the installation folder
  HeldFolder own_;           // the setup's folder in it
  win::Handle ownHandle_;    // a handle of it to work through
  win::Handle journal_;
  std::vector<JournalEntry> entries_;
  int asideCount_ = 0;
};

// The transaction of the running install worker, or null. Set by the worker only.
InstallTransaction* ActiveTransaction();
void SetActiveTransaction(InstallTransaction* transaction);

// Finishes a transaction that a killed run left (its value names the folder): rolled back unless
// its journal marks it committed, then its folder and value removed. False when there was none.
bool RecoverInterruptedInstallation();

// Whether `name` matches `mask` ("*" any run, "?" one character; letters in any case).
bool MaskMatches(const std::wstring& mask, const std::wstring& name);

}  // namespace tandu
