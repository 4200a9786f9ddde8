/*
 * Reads and edits the registry list of file operations that Windows carries out at the next start.
 * ReadList splits the raw value into alternating sources and targets, and the other functions walk
 * that list two items at a time. An empty target marks a deletion. Removal rebuilds the whole
 * value from the pairs it keeps, because the list is stored as a single value.
 */
#include "pending_operations.h"

#include <windows.h>

#include "sysutil/registry.h"

namespace tandu::test {

namespace {

const wchar_t kSessionManager[] = L"System\\CurrentControlSet\\Control\\Session Manager";
const wchar_t kPending[] = L"PendingFileRenameOperations";
const wchar_t kNtPrefix[] = L"\\??\\";

std::vector<std::wstring> ReadList() {
  std::vector<std::wstring> items;
  RegKey key;
  DWORD type = REG_NONE;
  std::vector<BYTE> bytes;
  if (key.Open(HKEY_LOCAL_MACHINE, kSessionManager, KEY_QUERY_VALUE) != ERROR_SUCCESS ||
      key.QueryValue(kPending, type, bytes) != ERROR_SUCCESS || type != REG_MULTI_SZ)
    return items;
  std::wstring data(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
  // Pairs of source and target; an empty string is a real target ("delete"), so split exactly.
  size_t start = 0;
  // One queued deletion is stored as the path, its null, the null of the empty target and the null
  // that ends the list. That splits into path, "", "": three items, of which the loop below drops
  // the last to restore whole pairs.
  for (size_t i = 0; i < data.size(); ++i) {
    if (data[i] == L'\0') {
      items.push_back(data.substr(start, i - start));
      start = i + 1;
    }
  }
  while (items.size() % 2 && !items.empty() && items.back().empty()) items.pop_back();
  return items;
}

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

std::vector<std::wstring> PendingDeletionsUnder(const std::wstring& prefix) {
  std::vector<std::wstring> under;
  for (const std::wstring& path : PendingDeletions()) {
    if (path.size() >= prefix.size() && _wcsnicmp(path.c_str(), prefix.c_str(), prefix.size()) == 0) {
      under.push_back(path);
    }
  }
  return under;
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
    // The pair goes back in its raw form, prefix included; Plain serves only for the comparison.
    kept += items[i] + L'\0' + items[i + 1] + L'\0';
  }
  if (!changed) return;
  RegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, kSessionManager, KEY_SET_VALUE) != ERROR_SUCCESS) return;
  // With no pair left the value itself is deleted; otherwise one more null after the last string
  // ends the list.
  if (kept.empty()) {
    key.DeleteValue(kPending);
  } else {
    kept += L'\0';
    key.SetValue(kPending, REG_MULTI_SZ, kept.data(), static_cast<DWORD>(kept.size() * sizeof(wchar_t)));
  }
}

}  // namespace tandu::test
