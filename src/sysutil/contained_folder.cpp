#include "sysutil/contained_folder.h"

#include <windows.h>

#include <vector>

#include "sysutil/file_paths.h"
#include "sysutil/folder_entries.h"
#include "sysutil/held_folder.h"
#include "sysutil/text_case.h"

namespace tandu {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

}  // namespace

std::wstring FullDrivePath(const std::wstring& path) {
  if (path.size() < 3 || IsSeparator(path[0]) || path[1] != L':' || !IsSeparator(path[2])) return {};
  std::vector<wchar_t> buffer(32768);
  const DWORD n = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
  if (n == 0 || n >= buffer.size()) return {};
  return IncludeTrailingDelimiter(std::wstring(buffer.data(), n));
}

win::Handle HoldFolderWithin(const std::wstring& folder, const std::wstring& root, MissingFolders missing) {
  const std::wstring full = FullDrivePath(folder), top = FullDrivePath(root);
  if (top.empty() || full.size() < top.size() || !SameText(full.substr(0, top.size()), top)) {
    ::SetLastError(ERROR_BAD_PATHNAME);
    return {};
  }
  // The root is the caller's to hold (a profile in use cannot be renamed: its hive is loaded).
  win::Handle current = OpenFolderNoLink(top);
  if (!current) return {};
  const std::wstring rest = full.substr(top.size());
  const EntryOpen how = missing == MissingFolders::kMake ? EntryOpen::kNewOrOpen : EntryOpen::kExisting;
  for (size_t start = 0; start < rest.size();) {
    const size_t end = rest.find(L'\\', start);
    const std::wstring part = rest.substr(start, end - start);
    const bool last = end == std::wstring::npos || end + 1 >= rest.size();
    if (!part.empty()) {
      // The folder held at the end refuses delete sharing: nobody renames it, or one above it.
      win::Handle next;
      const DWORD error =
          OpenEntry(current.Get(), part, true, how, 0, last ? FILE_SHARE_READ | FILE_SHARE_WRITE : kShareAll, next);
      if (error != ERROR_SUCCESS) {
        ::SetLastError(error);
        return {};
      }
      current = std::move(next);
    }
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  return current;
}

bool DeleteWithin(const std::wstring& folder, const std::wstring& name, const std::wstring& root) {
  if (name.empty() || name.find_first_of(L"\\/") != std::wstring::npos) {
    ::SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  const win::Handle held = HoldFolderWithin(folder, root);
  return held && DeleteEntry(held.Get(), name);
}

}  // namespace tandu
