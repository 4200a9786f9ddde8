#include "engine/reboot_deletion.h"

#include "sysutil/file_paths.h"
#include "sysutil/registry.h"
#include "sysutil/win_handles.h"

namespace tandu {

namespace {

QueueDeletionFn g_queueDeletion = ::MoveFileExW;

const wchar_t kRunOnceKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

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
    if (g_queueDeletion(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING)) return true;
    return AIsFile && FileExists(path) && ScheduleInRunOnce(path);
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
