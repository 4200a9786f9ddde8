#include "archive/wide_paths.h"

#include "sysutil/directory_walk.h"
#include "sysutil/file_paths.h"
#include "sysutil/win_handles.h"

namespace tandu {

std::wstring WideChangeFileExt(const std::wstring& path, const std::wstring& extension) {
  // Looking for the dot and both delimiters at once keeps a dot in a folder name from being taken
  // for an extension: in "C:\a.b\disk" the last hit is the backslash, so ".002" is appended.
  const size_t dot = path.find_last_of(L".\\:");
  if (dot == std::wstring::npos || path[dot] != L'.') return path + extension;
  return path.substr(0, dot) + extension;
}

bool WideForceDirectories(const std::wstring& path, DWORD attributes) {
  const std::wstring dir = ExcludeTrailingDelimiter(path);
  if (dir.size() <= 2 || DirectoryExists(dir)) return true;
  const std::wstring parent = ExcludeTrailingDelimiter(FolderPart(dir));
  if (parent == dir) return true;
  // The parents are created without the attributes, which go to the innermost folder alone. An
  // empty parent means a bare relative name, with nothing to create above it.
  if (!parent.empty() && !WideForceDirectories(parent)) return false;
  if (!::CreateDirectoryW(dir.c_str(), nullptr)) return ::GetLastError() == ERROR_ALREADY_EXISTS;
  if (attributes != 0) ::SetFileAttributesW(dir.c_str(), attributes);
  return true;
}

WideFileInfo WideFindFileInfo(const std::wstring& path) {
  WideFileInfo info;
  ForEachFound(path, [&info](const WIN32_FIND_DATAW& data) {
    info.size = (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    info.lastWrite = data.ftLastWriteTime;
    info.attributes = data.dwFileAttributes;
    return false;
  });
  return info;
}

uint32_t WideFileSize(const std::wstring& path) {
  const win::Handle file =
      win::OpenFileHandle(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  if (!file) return 0;
  const DWORD size = ::GetFileSize(file.Get(), nullptr);
  return size == INVALID_FILE_SIZE ? 0 : size;
}

bool IsRemovablePath(const std::wstring& path) {
  if (path.size() < 2) return false;
  // Network, optical and unknown drives count as removable too, since the test is against
  // DRIVE_FIXED alone.
  const std::wstring root = path.substr(0, 2) + L'\\';
  return ::GetDriveTypeW(root.c_str()) != DRIVE_FIXED;
}

}  // namespace tandu
