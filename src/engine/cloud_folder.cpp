#include "engine/cloud_folder.h"

#include <windows.h>

#include <vector>

#include "core/folders.h"
#include "sysutil/file_paths.h"
#include "sysutil/folder_entries.h"
#include "sysutil/held_folder.h"
#include "sysutil/registry.h"
#include "sysutil/text_case.h"
#include "sysutil/win_handles.h"

namespace tandu {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The full form of `path` when it is a plain drive path ("X:\..."), "" otherwise.
std::wstring FullDrivePath(const std::wstring& path) {
  if (path.size() < 3 || IsSeparator(path[0]) || path[1] != L':' || !IsSeparator(path[2])) return {};
  std::vector<wchar_t> buffer(32768);
  const DWORD n = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
  if (n == 0 || n >= buffer.size()) return {};
  return IncludeTrailingDelimiter(std::wstring(buffer.data(), n));
}

// The folder `full` (below `profile`, both full with trailing delimiters) opened from the
// profile one plain folder at a time; empty when any of them is a link or missing.
win::Handle OpenBelowProfile(const std::wstring& full, const std::wstring& profile) {
  win::Handle current = OpenFolderNoLink(profile);
  if (!current) return {};
  const std::wstring rest = full.substr(profile.size());
  for (size_t start = 0; start < rest.size();) {
    const size_t end = rest.find(L'\\', start);
    const std::wstring part = rest.substr(start, end - start);
    if (!part.empty()) {
      win::Handle next;
      if (OpenEntry(current.Get(), part, true, EntryOpen::kExisting, 0, kShareAll, next) != ERROR_SUCCESS) return {};
      current = std::move(next);
    }
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  return current;
}

}  // namespace

std::wstring TrustedCloudFolder(const std::wstring& configured, const std::wstring& profileDir) {
  const std::wstring full = FullDrivePath(configured);
  const std::wstring profile = FullDrivePath(profileDir);
  if (full.empty() || profile.empty() || full.size() <= profile.size() ||
      !SameText(full.substr(0, profile.size()), profile)) {
    return {};
  }
  return OpenBelowProfile(full, profile) ? full : std::wstring();
}

std::wstring CurrentCloudFolder() {
  return TrustedCloudFolder(ReadRegString(HKEY_CURRENT_USER, L"Software\\Tandu\\FolderPath", L"123"), ProfileDir);
}

bool DeleteInCloudFolder(const std::wstring& folder, const std::wstring& name, const std::wstring& profileDir) {
  const std::wstring trusted = TrustedCloudFolder(folder, profileDir);
  if (trusted.empty() || name.empty() || name.find_first_of(L"\\/") != std::wstring::npos) return false;
  win::Handle opened = OpenBelowProfile(trusted, FullDrivePath(profileDir));
  return opened && DeleteEntry(opened.Get(), name);
}

}  // namespace tandu
