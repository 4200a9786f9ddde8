#include "engine/install_transaction.h"

#include <cwctype>

#include "core/product.h"
#include "engine/reboot_deletion.h"
#include "engine/server_registration.h"
#include "sysutil/failure_boundary.h"
#include "sysutil/file_paths.h"
#include "sysutil/folder_entries.h"
#include "sysutil/registry.h"
#include "sysutil/text_case.h"

namespace tandu {

const wchar_t* const TransactionFolderName = L"~SetupRollback";

TransactionCalls TransactionServices{nullptr};

namespace {

const wchar_t kJournalName[] = L"journal";
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr REGSAM kTreeDeletionAccess = DELETE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE;

InstallTransaction* g_active = nullptr;

std::vector<std::wstring> Components(const std::wstring& relative) {
  std::vector<std::wstring> parts;
  for (size_t start = 0; start <= relative.size();) {
    const size_t end = relative.find(L'\\', start);
    const std::wstring part = relative.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    if (!part.empty()) parts.push_back(part);
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  return parts;
}

// The folders above the entry `relative` names ("a\b\" for "a\b\c"), and the entry's own name
// in `leaf`; false when it names nothing.
bool SplitLeaf(const std::wstring& relative, std::wstring& parent, std::wstring& leaf) {
  std::vector<std::wstring> parts = Components(relative);
  if (parts.empty()) return false;
  leaf = parts.back();
  parts.pop_back();
  parent.clear();
  for (const std::wstring& part : parts) parent += part + L"\\";
  return true;
}

// The folder holding the entry `relative` names, reached from `root` one folder at a time (never
// through a link); with `create`, folders that are missing are made. Empty on failure.
win::Handle OpenParentOf(HANDLE root, const std::wstring& relative, bool create, std::wstring& leaf) {
  std::wstring parent;
  win::Handle folder;
  if (SplitLeaf(relative, parent, leaf)) {
    OpenFolderBelow(root, parent, create ? EntryOpen::kNewOrOpen : EntryOpen::kExisting, kShareAll, kShareAll, folder);
  }
  return folder;
}

// Moves the file `name` of `from` to `newName` in `to`, replacing what is there.
DWORD MoveEntry(HANDLE from, const std::wstring& name, HANDLE to, const std::wstring& newName) {
  win::Handle file;
  const DWORD rc = OpenEntry(from, name, false, EntryOpen::kExisting, DELETE | FILE_READ_ATTRIBUTES, kShareAll, file);
  if (rc != ERROR_SUCCESS) return rc;
  return RenameIntoFolder(file.Get(), to, newName) ? ERROR_SUCCESS : ::GetLastError();
}

std::wstring RootText(HKEY root) { return std::to_wstring(reinterpret_cast<uintptr_t>(root)); }

HKEY RootOf(const std::wstring& text) {
  return reinterpret_cast<HKEY>(static_cast<uintptr_t>(std::wcstoull(text.c_str(), nullptr, 10)));
}

void AddPlaceState(const RegistryPlace& place, std::vector<JournalEntry>& out) {
  RegKey key;
  const bool keyExists = key.Open(place.root, place.key, KEY_QUERY_VALUE) == ERROR_SUCCESS;
  if (place.isKey) {
    out.push_back({kJournalKey, {RootText(place.root), place.key, keyExists ? L"1" : L"0"}});
    if (!keyExists) return;
    for (const std::wstring& name : key.ValueNames()) AddPlaceState({place.root, place.key, name, false}, out);
    return;
  }
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
  const bool exists = keyExists && key.QueryValue(place.name, type, data) == ERROR_SUCCESS;
  out.push_back(
      {kJournalValue,
       {RootText(place.root), place.key, place.name, exists ? L"1" : L"0", std::to_wstring(type), HexOfBytes(data)}});
}

void RestoreValue(const JournalEntry& entry) {
  if (entry.fields.size() < 6) return;
  const HKEY root = RootOf(entry.fields[0]);
  RegKey key;
  if (entry.fields[3] == L"1") {
    std::vector<BYTE> data;
    if (!BytesOfHex(entry.fields[5], data)) return;
    if (key.Create(root, entry.fields[1], KEY_SET_VALUE) != ERROR_SUCCESS) return;
    key.SetValue(entry.fields[2], static_cast<DWORD>(std::wcstoul(entry.fields[4].c_str(), nullptr, 10)),
                 data.empty() ? nullptr : data.data(), static_cast<DWORD>(data.size()));
  } else if (key.Open(root, entry.fields[1], KEY_SET_VALUE) == ERROR_SUCCESS) {
    key.DeleteValue(entry.fields[2]);
  }
}

// A key the transaction found missing goes again (whatever was written into it).
void RemoveKeyMadeSince(const JournalEntry& entry) {
  if (entry.fields.size() < 3 || entry.fields[2] != L"0") return;
  const std::wstring& path = entry.fields[1];
  const size_t cut = path.rfind(L'\\');
  RegKey parent;
  if (parent.Open(RootOf(entry.fields[0]), cut == std::wstring::npos ? L"" : path.substr(0, cut),
                  kTreeDeletionAccess) == ERROR_SUCCESS) {
    parent.DeleteTree(cut == std::wstring::npos ? path : path.substr(cut + 1));
  }
}

bool ClearTransactionValue() {
  RegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, ProductKey, KEY_SET_VALUE | KEY_QUERY_VALUE) != ERROR_SUCCESS) return true;
  const LSTATUS rc = key.DeleteValue(SetupTransactionValue);
  ::RegFlushKey(key.Get());
  return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

// The journal's changes undone, in the reverse of their order, on the folders given by handle.
void UndoEntries(HANDLE root, HANDLE own, const std::wstring& installDir, const std::vector<JournalEntry>& entries) {
  // The new libraries are unregistered (in one pass) while their files are still there.
  std::vector<std::wstring> placedServers;
  for (const JournalEntry& e : entries) {
    if (e.kind == kJournalPlaced && e.fields.size() >= 2 && e.fields[1] == L"1") {
      std::wstring leaf;
      win::Handle folder = OpenParentOf(root, e.fields[0], false, leaf);
      win::Handle file;
      if (folder && OpenEntry(folder.Get(), leaf, false, EntryOpen::kExisting, FILE_READ_ATTRIBUTES, kShareAll, file) ==
                        ERROR_SUCCESS) {
        placedServers.push_back(installDir + e.fields[0]);
      }
    }
  }
  UnregisterServers(placedServers);
  for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
    if (e->fields.empty()) continue;
    if (e->kind == kJournalPlaced) {
      std::wstring leaf;
      if (win::Handle folder = OpenParentOf(root, e->fields[0], false, leaf)) DeleteEntry(folder.Get(), leaf);
      WithdrawPendingOperationsNaming(installDir + e->fields[0]);
    } else if (e->kind == kJournalAside && e->fields.size() >= 2) {
      std::wstring leaf;
      win::Handle folder = OpenParentOf(root, e->fields[1], true, leaf);
      if (folder) MoveEntry(own, e->fields[0], folder.Get(), leaf);
    } else if (e->kind == kJournalOutside) {
      ::DeleteFileW(e->fields[0].c_str());
    } else if (e->kind == kJournalFolder) {
      // Folders made by the run, emptied by now; one that still holds anything stays.
      if (!SameText(IncludeTrailingDelimiter(e->fields[0]), installDir)) ::RemoveDirectoryW(e->fields[0].c_str());
    }
  }
  for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
    if (e->kind == kJournalValue) RestoreValue(*e);
  }
  // The earlier libraries registered again (in one pass), now that their files are back.
  std::vector<std::wstring> earlierServers;
  for (const JournalEntry& e : entries) {
    if (e.kind == kJournalUnregister && !e.fields.empty() && FileExists(installDir + e.fields[0])) {
      earlierServers.push_back(installDir + e.fields[0]);
    }
  }
  RegisterServers(earlierServers);
}

// Deletes what was moved aside; a file in use is scheduled for deletion at restart.
void DeleteSetAside(HANDLE own, const std::wstring& ownPath, const std::vector<JournalEntry>& entries) {
  for (const JournalEntry& e : entries) {
    if (e.kind != kJournalAside || e.fields.empty()) continue;
    if (!DeleteEntry(own, e.fields[0]) && ::GetLastError() != ERROR_FILE_NOT_FOUND &&
        ::GetLastError() != ERROR_PATH_NOT_FOUND) {
      DeleteOnReboot(ownPath + e.fields[0], true);
    }
  }
}

// The setup's folder emptied and removed (scheduled after its files when one of them is in use),
// the value cleared, and after a rollback the keys and the installation folder the run made.
void EndTransaction(HANDLE own, HeldFolder* hold, const std::wstring& installDir,
                    const std::vector<JournalEntry>& entries, bool rolledBack) {
  const std::wstring ownPath = installDir + TransactionFolderName + L"\\";
  DeleteSetAside(own, ownPath, entries);
  DeleteEntry(own, kJournalName);
  bool removed = false;
  if (hold) {
    removed = hold->RemoveAndRelease();
  } else {
    FILE_DISPOSITION_INFO disposition{TRUE};
    removed = ::SetFileInformationByHandle(own, FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
  }
  if (!removed) DeleteOnReboot(ownPath, false);  // inside the held installation folder: only its files stay
  ClearTransactionValue();
  if (!rolledBack) return;
  for (const JournalEntry& e : entries) {
    if (e.kind == kJournalKey) RemoveKeyMadeSince(e);
  }
  for (const JournalEntry& e : entries) {
    if (e.kind == kJournalFolder && !e.fields.empty() && SameText(IncludeTrailingDelimiter(e.fields[0]), installDir)) {
      ::RemoveDirectoryW(ExcludeTrailingDelimiter(installDir).c_str());
    }
  }
}

bool Committed(const std::vector<JournalEntry>& entries) {
  for (const JournalEntry& e : entries) {
    if (e.kind == kJournalCommitted) return true;
  }
  return false;
}

}  // namespace

bool MaskMatches(const std::wstring& mask, const std::wstring& name) {
  size_t m = 0, n = 0, star = std::wstring::npos, resume = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == L'?' || std::towupper(mask[m]) == std::towupper(name[n]))) {
      ++m;
      ++n;
    } else if (m < mask.size() && mask[m] == L'*') {
      star = m++;
      resume = n;
    } else if (star != std::wstring::npos) {
      m = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == L'*') ++m;
  return m == mask.size();
}

InstallTransaction* ActiveTransaction() { return g_active; }
void SetActiveTransaction(InstallTransaction* transaction) { g_active = transaction; }

bool InstallTransaction::Begin(const std::wstring& installDir, bool isUpdate, bool madeFolder,
                               const std::vector<RegistryPlace>& places) {
  installDir_ = IncludeTrailingDelimiter(installDir);
  std::vector<JournalEntry> head{{kJournalHead, {installDir_, isUpdate ? L"u" : L"i"}}};
  if (madeFolder) head.push_back({kJournalFolder, {installDir_}});
  for (const RegistryPlace& place : places) AddPlaceState(place, head);

  root_ = OpenFolderNoLink(installDir_, DELETE);
  if (!root_) return false;
  {
    RegKey key;
    if (key.Create(HKEY_LOCAL_MACHINE, ProductKey, KEY_SET_VALUE) != ERROR_SUCCESS ||
        key.SetString(SetupTransactionValue, ExcludeTrailingDelimiter(installDir_)) != ERROR_SUCCESS ||
        ::RegFlushKey(key.Get()) != ERROR_SUCCESS) {
      ClearTransactionValue();
      return false;
    }
  }
  if (own_.Create(installDir_ + TransactionFolderName) != ERROR_SUCCESS) {
    ClearTransactionValue();
    return false;
  }
  ownHandle_ = own_.Duplicate();
  if (!ownHandle_ || OpenEntry(ownHandle_.Get(), kJournalName, false, EntryOpen::kNew, GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ, journal_) != ERROR_SUCCESS) {
    ownHandle_.Reset();
    own_.RemoveAndRelease();
    ClearTransactionValue();
    return false;
  }
  for (const JournalEntry& entry : head) {
    if (!Append(entry)) {
      Rollback();
      return false;
    }
  }
  return true;
}

bool InstallTransaction::Append(const JournalEntry& entry) {
  if (!journal_ || !AppendJournalLine(journal_.Get(), entry)) return false;
  entries_.push_back(entry);
  if (TransactionServices.stepReached) TransactionServices.stepReached(static_cast<int>(entries_.size()), entry.kind);
  return true;
}

bool InstallTransaction::Contains(const std::wstring& path, std::wstring* relative) const {
  if (installDir_.empty() || path.size() <= installDir_.size() ||
      !SameText(path.substr(0, installDir_.size()), installDir_))
    return false;
  const std::wstring rest = path.substr(installDir_.size());
  const std::vector<std::wstring> parts = Components(rest);
  // The setup's own folder is no part of the installation.
  if (parts.empty() || SameText(parts.front(), TransactionFolderName)) return false;
  if (relative) *relative = rest;
  return true;
}

std::vector<std::wstring> InstallTransaction::MatchingFiles(const std::wstring& folder,
                                                            const std::wstring& mask) const {
  std::vector<std::wstring> names;
  win::Handle opened;
  std::wstring relative;
  const std::wstring dir = IncludeTrailingDelimiter(folder);
  if (!SameText(dir, installDir_) && !Contains(dir, &relative)) return names;
  if (OpenFolderBelow(root_.Get(), relative, EntryOpen::kExisting, kShareAll, kShareAll, opened) != ERROR_SUCCESS) {
    return names;
  }
  ForEachEntryOf(opened.Get(), [&](const std::wstring& name, DWORD attributes) {
    if (!(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) && MaskMatches(mask, name))
      names.push_back(name);
  });
  return names;
}

bool InstallTransaction::ReachesPlainly(const std::wstring& path) const {
  std::wstring relative;
  if (!Begun() || !Contains(path, &relative)) return false;
  std::wstring parent, leaf;
  SplitLeaf(relative, parent, leaf);
  win::Handle folder;
  const DWORD rc = OpenFolderBelow(root_.Get(), parent, EntryOpen::kExisting, kShareAll, kShareAll, folder);
  // A folder that is missing is made plain when the file is placed.
  return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND;
}

DWORD InstallTransaction::SetAside(const std::wstring& path) {
  std::wstring relative, leaf;
  if (!Begun() || !Contains(path, &relative)) return ERROR_INVALID_PARAMETER;
  win::Handle folder = OpenParentOf(root_.Get(), relative, false, leaf);
  if (!folder) return ERROR_FILE_NOT_FOUND;
  win::Handle file;
  const DWORD rc =
      OpenEntry(folder.Get(), leaf, false, EntryOpen::kExisting, DELETE | FILE_READ_ATTRIBUTES, kShareAll, file);
  if (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND || rc == ERROR_REPARSE_TAG_MISMATCH)
    return ERROR_FILE_NOT_FOUND;
  if (rc != ERROR_SUCCESS) return rc;
  const std::wstring backup = std::to_wstring(++asideCount_);
  if (!Append({kJournalAside, {backup, relative}})) return ERROR_WRITE_FAULT;
  return RenameIntoFolder(file.Get(), ownHandle_.Get(), backup) ? ERROR_SUCCESS : ::GetLastError();
}

bool InstallTransaction::WillUnregister(const std::wstring& path) {
  std::wstring relative;
  return Contains(path, &relative) && Append({kJournalUnregister, {relative}});
}

bool InstallTransaction::WillPlace(const std::wstring& path, bool registered) {
  std::wstring relative;
  return Contains(path, &relative) && Append({kJournalPlaced, {relative, registered ? L"1" : L"0"}});
}

bool InstallTransaction::WillMakeFolder(const std::wstring& path) { return Append({kJournalFolder, {path}}); }

bool InstallTransaction::WillMakeOutsideFile(const std::wstring& path) { return Append({kJournalOutside, {path}}); }

bool InstallTransaction::Commit() {
  if (!Append({kJournalCommitted, {}})) return false;
  journal_.Reset();
  EndTransaction(ownHandle_.Get(), &own_, installDir_, entries_, false);
  ownHandle_.Reset();
  root_.Reset();
  return true;
}

void InstallTransaction::Rollback() {
  if (!ownHandle_) return;
  AtGuardedStep([&] { UndoEntries(root_.Get(), ownHandle_.Get(), installDir_, entries_); });
  journal_.Reset();
  root_.Reset();  // the installation folder made by this run may go now
  EndTransaction(ownHandle_.Get(), &own_, installDir_, entries_, true);
  ownHandle_.Reset();
}

bool RecoverInterruptedInstallation() {
  return AtGuardedStep(false, [&]() -> bool {
    const std::wstring folder = ReadRegString(HKEY_LOCAL_MACHINE, ProductKey, SetupTransactionValue);
    if (folder.empty()) return false;
    const std::wstring installDir = IncludeTrailingDelimiter(folder);
    win::Handle root = OpenFolderNoLink(installDir, DELETE);
    win::Handle own;
    if (!root ||
        OpenEntry(root.Get(), TransactionFolderName, true, EntryOpen::kExisting, DELETE | READ_CONTROL, kShareAll,
                  own) != ERROR_SUCCESS ||
        CheckOwnFolder(own.Get(), installDir + TransactionFolderName) != ERROR_SUCCESS) {
      ClearTransactionValue();  // nothing was changed before the folder was made
      return true;
    }
    std::vector<JournalEntry> entries;
    win::Handle journal;
    std::string bytes;
    if (OpenEntry(own.Get(), kJournalName, false, EntryOpen::kExisting, GENERIC_READ, FILE_SHARE_READ, journal) ==
            ERROR_SUCCESS &&
        ReadWholeFile(journal.Get(), bytes)) {
      entries = ParseJournal(bytes);
    }
    journal.Reset();
    const bool committed = Committed(entries);
    if (!committed) UndoEntries(root.Get(), own.Get(), installDir, entries);
    root.Reset();
    EndTransaction(own.Get(), nullptr, installDir, entries, !committed);
    return true;
  });
}

}  // namespace tandu
