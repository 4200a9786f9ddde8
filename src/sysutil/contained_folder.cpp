#include "sysutil/contained_folder.h"

#include <windows.h>

#include "sysutil/file_paths.h"

namespace tandu {

namespace {

bool SameNoCase(const std::wstring& a, const std::wstring& b) {
  return a.size() == b.size() && ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                                        static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// The open folder's path with every link resolved ("\\?\C:\..."); "" when the system cannot tell.
std::wstring FinalPath(HANDLE folder) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetFinalPathNameByHandleW(folder, path.data(), static_cast<DWORD>(path.size()),
                                                FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return ExcludeTrailingDelimiter(path);
    }
    path.resize(n);
  }
}

// Read access, so that the sharing refused (delete) holds against others' opens.
win::Handle OpenFolder(const std::wstring& dir, DWORD share) {
  return win::OpenFileHandle(dir, FILE_LIST_DIRECTORY | FILE_TRAVERSE | SYNCHRONIZE, share, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS);
}

}  // namespace

win::Handle HoldFolderWithin(const std::wstring& folder, const std::wstring& root) {
  const std::wstring dir = ExcludeTrailingDelimiter(folder), top = ExcludeTrailingDelimiter(root);
  const bool inside = !top.empty() && dir.size() >= top.size() && SameNoCase(dir.substr(0, top.size()), top) &&
                      (dir.size() == top.size() || dir[top.size()] == L'\\');
  if (!inside) {
    ::SetLastError(ERROR_BAD_PATHNAME);
    return {};
  }
  const win::Handle rootHandle = OpenFolder(top, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  if (!rootHandle) return {};
  win::Handle held = OpenFolder(dir, FILE_SHARE_READ | FILE_SHARE_WRITE);
  if (!held) return {};
  const std::wstring rootFinal = FinalPath(rootHandle.Get());
  if (rootFinal.empty() || !SameNoCase(FinalPath(held.Get()), rootFinal + dir.substr(top.size()))) {
    ::SetLastError(ERROR_REPARSE_TAG_MISMATCH);
    return {};
  }
  return held;
}

}  // namespace tandu
