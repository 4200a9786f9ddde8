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
  const win::Handle topFolder = OpenFolderNoLink(top);
  if (!topFolder) return {};
  // The folder held at the end refuses delete sharing: nobody renames it, or one above it.
  const EntryOpen how = missing == MissingFolders::kMake ? EntryOpen::kNewOrOpen : EntryOpen::kExisting;
  win::Handle held;
  const DWORD error = OpenFolderBelow(topFolder.Get(), full.substr(top.size()), how, kShareAll,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, held);
  if (error != ERROR_SUCCESS) {
    ::SetLastError(error);
    return {};
  }
  return held;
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
