#include "engine/reboot_deletion.h"

#include <mutex>
#include <vector>

#include "sysutil/file_paths.h"
#include "sysutil/registry.h"
#include "sysutil/win_handles.h"

namespace tandu {

namespace {

QueueDeletionFn g_queueDeletion = ::MoveFileExW;

const wchar_t kRunOnceKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
const wchar_t kSessionManager[] = L"System\\CurrentControlSet\\Control\\Session Manager";
const wchar_t kPendingOperations[] = L"PendingFileRenameOperations";

// The deletions this process scheduled: the path, and the RunOnce base name when the commands
// took it ("" for the pending-operations list).
struct Scheduled {
  std::wstring Path;
  std::wstring RunOnceBase;
};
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

// Removes from the pending-operations list one deletion (a source with an empty target) of
// path. True when the list holds no deletion of it afterwards.
bool RemovePendingDeletion(const std::wstring& path) {
  win::RegKey key;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, key.Receive()) !=
      ERROR_SUCCESS)
    return false;
  DWORD type = 0, size = 0;
  if (::RegQueryValueExW(key.Get(), kPendingOperations, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return true;
  std::wstring data(size / sizeof(wchar_t) + 1, L'\0');
  if (::RegQueryValueExW(key.Get(), kPendingOperations, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) !=
          ERROR_SUCCESS ||
      type != REG_MULTI_SZ)
    return false;
  data.resize(size / sizeof(wchar_t));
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
    const bool ours = items[i + 1].empty() && (SamePath(source, L"\\??\\" + path) || SamePath(source, path));
    if (source.empty() || ours) {
      removed = removed || ours;
      continue;
    }
    kept += source + L'\0' + items[i + 1] + L'\0';
  }
  if (!removed) return true;
  if (kept.empty()) return ::RegDeleteValueW(key.Get(), kPendingOperations) == ERROR_SUCCESS;
  kept += L'\0';
  return ::RegSetValueExW(key.Get(), kPendingOperations, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(kept.data()),
                          static_cast<DWORD>(kept.size() * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool RemoveRunOnceCommands(const std::wstring& base) {
  win::RegKey key;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunOnceKey, 0, KEY_SET_VALUE | kRegistryView, key.Receive()) !=
      ERROR_SUCCESS)
    return false;
  const LSTATUS nineX = ::RegDeleteValueW(key.Get(), (base + L"9x").c_str());
  const LSTATUS nt = ::RegDeleteValueW(key.Get(), (base + L"NT").c_str());
  return (nineX == ERROR_SUCCESS || nineX == ERROR_FILE_NOT_FOUND) && (nt == ERROR_SUCCESS || nt == ERROR_FILE_NOT_FOUND);
}

bool WriteString(HKEY key, const std::wstring& name, const std::wstring& text) {
  return ::RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// Two commands that delete the file at the next logon, one for each command interpreter.
bool ScheduleInRunOnce(const std::wstring& path) {
  win::RegKey key;
  if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kRunOnceKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE | kRegistryView,
                        nullptr, key.Receive(), nullptr) != ERROR_SUCCESS)
    return false;
  const std::wstring name = FileNamePart(path);
  std::wstring base = name + L"_";
  for (int n = 2; RegValueExists(key.Get(), base + L"9x") || RegValueExists(key.Get(), base + L"NT"); ++n)
    base = name + L"_(" + std::to_wstring(n) + L")_";
  const std::wstring quoted = L"\"" + path + L"\"";
  const bool nineX = WriteString(key.Get(), base + L"9x", L"command.com /C del " + quoted);
  const bool nt = WriteString(key.Get(), base + L"NT", L"cmd /C del " + quoted);
  if (nineX || nt) Record(path, base);
  return nineX && nt;
}

}  // namespace

void SetQueueDeletionForTesting(QueueDeletionFn fn) { g_queueDeletion = fn ? fn : ::MoveFileExW; }

std::wstring RenameToBackup(const std::wstring& APath, bool ADeleteOnReboot) {
  std::wstring backup = APath + L".bak";
  for (int n = 2; PathExists(backup); ++n) backup = APath + L".(" + std::to_wstring(n) + L").bak";
  ::MoveFileW(APath.c_str(), backup.c_str());
  if (ADeleteOnReboot) DeleteOnReboot(backup, true);
  return backup;
}

bool DeleteOnReboot(const std::wstring& APath, bool AIsFile) {
  try {
    const std::wstring path = AIsFile ? APath : ExcludeTrailingDelimiter(APath);
    if (g_queueDeletion(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING)) {
      Record(path, L"");
      return true;
    }
    return AIsFile && FileExists(path) && ScheduleInRunOnce(path);
  } catch (...) {
    return false;
  }
}

bool WithdrawDeletionOnReboot(const std::wstring& APath) {
  try {
    std::lock_guard<std::mutex> lock(g_journalLock);
    bool ok = true;
    for (auto entry = g_journal.begin(); entry != g_journal.end();) {
      if (!SamePath(entry->Path, APath)) {
        ++entry;
        continue;
      }
      const bool removed =
          entry->RunOnceBase.empty() ? RemovePendingDeletion(APath) : RemoveRunOnceCommands(entry->RunOnceBase);
      ok = ok && removed;
      entry = removed ? g_journal.erase(entry) : entry + 1;
    }
    return ok;
  } catch (...) {
    return false;
  }
}

bool RenameAndDeleteOnReboot(const std::wstring& APath) {
  const std::wstring backup = RenameToBackup(APath, false);
  const bool moved = FileExists(backup) || !FileExists(APath);
  return DeleteOnReboot(moved ? backup : APath, true);
}

}  // namespace tandu
