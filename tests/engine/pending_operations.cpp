/*
 * Reads and edits the system's list of file operations that wait for the next restart, stored in
 * the registry as pairs of source and target. Both public functions start from ReadList, which
 * gives a flat list with sources at even and targets at odd positions. One collects the sources
 * whose target is empty, the other writes the list back without the sources under a prefix.
 */
#include "pending_operations.h"

#include <windows.h>

namespace tandu::test {

namespace {

const wchar_t kSessionManager[] = L"System\\CurrentControlSet\\Control\\Session Manager";
const wchar_t kPending[] = L"PendingFileRenameOperations";
const wchar_t kNtPrefix[] = L"\\??\\";

std::vector<std::wstring> ReadList() {
  std::vector<std::wstring> items;
  DWORD size = 0;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kSessionManager, kPending, RRF_RT_REG_MULTI_SZ, nullptr, nullptr, &size) !=
      ERROR_SUCCESS)
    return items;
  std::wstring data(size / sizeof(wchar_t) + 1, L'\0');
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kSessionManager, kPending, RRF_RT_REG_MULTI_SZ, nullptr, data.data(), &size) !=
      ERROR_SUCCESS)
    return items;
  data.resize(size / sizeof(wchar_t));
  // Pairs of source and target; an empty string is a real target ("delete"), so split exactly.
  size_t start = 0;
  for (size_t i = 0; i < data.size(); ++i) {
    if (data[i] == L'\0') {
      items.push_back(data.substr(start, i - start));
      start = i + 1;
    }
  }
  while (items.size() % 2 && !items.empty() && items.back().empty()) items.pop_back();
  return items;
}

// Strips the NT prefix, so that entries compare with ordinary paths.
std::wstring Plain(const std::wstring& item) {
  return item.rfind(kNtPrefix, 0) == 0 ? item.substr(wcslen(kNtPrefix)) : item;
}

}  // namespace

std::vector<std::wstring> PendingDeletions() {
  const std::vector<std::wstring> items = ReadList();
  std::vector<std::wstring> deletions;
  for (size_t i = 0; i + 1 < items.size(); i += 2) {
    if (!items[i].empty() && items[i + 1].empty()) deletions.push_back(Plain(items[i]));
  }
  return deletions;
}

void RemovePendingUnder(const std::wstring& prefix) {
  const std::vector<std::wstring> items = ReadList();
  std::wstring kept;
  bool changed = false;
  for (size_t i = 0; i + 1 < items.size(); i += 2) {
    if (items[i].empty()) continue;  // terminators read as a pair
    if (Plain(items[i]).rfind(prefix, 0) == 0) {
      changed = true;
      continue;
    }
    kept += items[i] + L'\0' + items[i + 1] + L'\0';
  }
  // Without a match the value is not written at all.
  if (!changed) return;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
  if (kept.empty()) {
    RegDeleteValueW(key, kPending);
  } else {
    // Ends the list; each string already has its own terminator.
    kept += L'\0';
    RegSetValueExW(key, kPending, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(kept.data()),
                   static_cast<DWORD>(kept.size() * sizeof(wchar_t)));
  }
  RegCloseKey(key);
}

}  // namespace tandu::test
