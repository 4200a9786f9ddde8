#include "engine/reboot_deletion.h"

#include <mutex>
#include <vector>

#include "sysutil/failure_boundary.h"
#include "sysutil/file_paths.h"
#include "sysutil/registry.h"

namespace tandu {

namespace {

const wchar_t kRunOnceKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
const wchar_t kSessionManager[] = L"System\\CurrentControlSet\\Control\\Session Manager";
const wchar_t kPendingOperations[] = L"PendingFileRenameOperations";

// The deletions this process scheduled: the path, and the RunOnce base name when the commands
// took it ("" for the pending-operations list).
struct Scheduled {
  std::wstring path;
  std::wstring runOnceBase;
};
// Guards g_journal and is not recursive: WithdrawDeletionOnReboot holds it while it edits the
// registry, so nothing it calls may call Record.
std::mutex g_journalLock;
std::vector<Scheduled> g_journal;

void Record(const std::wstring& path, const std::wstring& runOnceBase) {
  std::lock_guard<std::mutex> lock(g_journalLock);
  g_journal.push_back({path, runOnceBase});
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
  return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

// The path a pending-operations item names: "\??\" and a leading "!" (replace) taken off.
std::wstring PendingItemPath(const std::wstring& item) {
  std::wstring path = item;
  if (!path.empty() && path[0] == L'!') path.erase(0, 1);
  if (path.compare(0, 4, L"\\??\\") == 0) path.erase(0, 4);
  return path;
}

// Removes from the pending-operations list every pair that `drop` selects (source, target; an
// empty target is a deletion). True when none of them remains afterwards.
template <typename Drop>
bool RemovePendingPairs(const Drop& drop) {
  // The session manager's key is shared by both views: the view RegKey adds changes nothing here.
  RegKey key;
  const LSTATUS opened = key.Open(HKEY_LOCAL_MACHINE, kSessionManager, KEY_QUERY_VALUE | KEY_SET_VALUE);
  if (opened == ERROR_FILE_NOT_FOUND) return true;
  if (opened != ERROR_SUCCESS) return false;
  DWORD type = REG_NONE;
  std::vector<BYTE> bytes;
  const LSTATUS rc = key.QueryValue(kPendingOperations, type, bytes);
  if (rc != ERROR_SUCCESS) return true;
  if (type != REG_MULTI_SZ) return false;
  const std::wstring data(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
  // Pairs of source and target; an empty target is a real entry (delete), so split exactly.
  std::vector<std::wstring> items;
  for (size_t start = 0, end; start < data.size(); start = end + 1) {
    end = data.find(L'\0', start);
    if (end == std::wstring::npos) end = data.size();
    items.push_back(data.substr(start, end - start));
  }
  std::wstring kept;
  bool removed = false;
  for (size_t i = 0; i + 1 < items.size(); i += 2) {
    const std::wstring& source = items[i];
    const bool dropped = !source.empty() && drop(source, items[i + 1]);
    if (source.empty() || dropped) {
      removed = removed || dropped;
      continue;
    }
    kept += source + L'\0' + items[i + 1] + L'\0';
  }
  if (!removed) return true;
  if (kept.empty()) return key.DeleteValue(kPendingOperations) == ERROR_SUCCESS;
  kept += L'\0';
  return key.SetValue(kPendingOperations, REG_MULTI_SZ, kept.data(),
                      static_cast<DWORD>(kept.size() * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// Removes from the pending-operations list the deletions of path.
bool RemovePendingDeletion(const std::wstring& path) {
  return RemovePendingPairs([&](const std::wstring& source, const std::wstring& target) {
    return target.empty() && SamePath(PendingItemPath(source), path);
  });
}

bool RemoveRunOnceCommands(const std::wstring& base) {
  RegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, kRunOnceKey, KEY_SET_VALUE) != ERROR_SUCCESS) return false;
  const LSTATUS nineX = key.DeleteValue(base + L"9x");
  const LSTATUS nt = key.DeleteValue(base + L"NT");
  return (nineX == ERROR_SUCCESS || nineX == ERROR_FILE_NOT_FOUND) &&
         (nt == ERROR_SUCCESS || nt == ERROR_FILE_NOT_FOUND);
}

// Two commands that delete the file at the next logon, one for each command interpreter.
bool ScheduleInRunOnce(const std::wstring& path) {
  RegKey key;
  if (key.Create(HKEY_LOCAL_MACHINE, kRunOnceKey, KEY_QUERY_VALUE | KEY_SET_VALUE) != ERROR_SUCCESS) return false;
  const std::wstring name = FileNamePart(path);
  std::wstring base = name + L"_";
  // Both names must be free, as the pair shares one base: if a.dll_9x or a.dll_NT exists, the next
  // try is a.dll_(2)_.
  for (int n = 2; key.ValueExists(base + L"9x") || key.ValueExists(base + L"NT"); ++n)
    base = name + L"_(" + std::to_wstring(n) + L")_";
  const std::wstring quoted = L"\"" + path + L"\"";
  const bool nineX = key.SetString(base + L"9x", L"command.com /C del " + quoted) == ERROR_SUCCESS;
  const bool nt = key.SetString(base + L"NT", L"cmd /C del " + quoted) == ERROR_SUCCESS;
  // Recorded even when only one command was stored and the answer is false, so that the stored one
  // can still be withdrawn.
  if (nineX || nt) Record(path, base);
  return nineX && nt;
}

}  // namespace

// The calls below go through this table instead of naming MoveFileExW, so the function can be
// exchanged in one place.
RebootDeletionCalls RebootDeletionServices{::MoveFileExW};

std::wstring RenameToBackup(const std::wstring& APath, bool ADeleteOnReboot) {
  std::wstring backup = APath + L".bak";
  for (int n = 2; PathExists(backup); ++n) backup = APath + L".(" + std::to_wstring(n) + L").bak";
  // A move that failed schedules nothing: the file is still at its own name.
  if (::MoveFileW(APath.c_str(), backup.c_str()) && ADeleteOnReboot) DeleteOnReboot(backup, true);
  return backup;
}

bool DeleteOnReboot(const std::wstring& APath, bool AIsFile) {
  return AtGuardedStep(false, [&]() -> bool {
    const std::wstring path = AIsFile ? APath : ExcludeTrailingDelimiter(APath);
    constexpr DWORD kFlags = MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING;
    // A null target asks for deletion instead of a move.
    if (RebootDeletionServices.queueDeletion(path.c_str(), nullptr, kFlags)) {
      Record(path, L"");
      return true;
    }
    // The commands use del, which suits files only, so a folder has no second way and gives false.
    return AIsFile && FileExists(path) && ScheduleInRunOnce(path);
  });
}

bool ReplaceOnReboot(const std::wstring& source, const std::wstring& target) {
  return RebootDeletionServices.queueDeletion(source.c_str(), target.c_str(),
                                              MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING) != FALSE;
}

bool WithdrawDeletionOnReboot(const std::wstring& path) {
  return AtGuardedStep(false, [&]() -> bool {
    std::lock_guard<std::mutex> lock(g_journalLock);
    bool ok = true;
    for (auto entry = g_journal.begin(); entry != g_journal.end();) {
      if (!SamePath(entry->path, path)) {
        ++entry;
        continue;
      }
      const bool removed =
          entry->runOnceBase.empty() ? RemovePendingDeletion(path) : RemoveRunOnceCommands(entry->runOnceBase);
      ok = ok && removed;
      entry = removed ? g_journal.erase(entry) : entry + 1;
    }
    return ok;
  });
}

bool WithdrawPendingOperationsNaming(const std::vector<std::wstring>& paths) {
  return AtGuardedStep(false, [&]() -> bool {
    bool ok = true;
    for (const std::wstring& path : paths) ok = WithdrawDeletionOnReboot(path) && ok;
    const auto named = [&](const std::wstring& item) {
      const std::wstring itemPath = PendingItemPath(item);
      for (const std::wstring& path : paths) {
        if (SamePath(itemPath, path)) return true;
      }
      return false;
    };
    // One reading of the list for all of them.
    ok = RemovePendingPairs([&](const std::wstring& source, const std::wstring& target) {
           return named(source) || (!target.empty() && named(target));
         }) &&
         ok;
    return ok;
  });
}

bool WithdrawPendingOperationsNaming(const std::wstring& path) {
  return WithdrawPendingOperationsNaming(std::vector<std::wstring>{path});
}

bool RenameAndDeleteOnReboot(const std::wstring& APath) {
  const std::wstring backup = RenameToBackup(APath, false);
  // The rename does not report failure, so the disk is asked: with no backup there and the
  // original still in place, the original itself is scheduled.
  const bool moved = FileExists(backup) || !FileExists(APath);
  return DeleteOnReboot(moved ? backup : APath, true);
}

}  // namespace tandu
