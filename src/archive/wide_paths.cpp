#include "archive/wide_paths.h"

#include "sysutil/file_paths.h"

namespace tandu {

bool WideForceDirectories(const std::wstring& path, DWORD attributes) {
  const std::wstring dir = ExcludeTrailingDelimiter(path);
  if (dir.size() <= 2 || DirectoryExists(dir)) return true;
  const std::wstring parent = ExcludeTrailingDelimiter(FolderPart(dir));
  if (parent == dir) return true;
  if (!parent.empty() && !WideForceDirectories(parent)) return false;
  if (!::CreateDirectoryW(dir.c_str(), nullptr)) return ::GetLastError() == ERROR_ALREADY_EXISTS;
  if (attributes != 0) ::SetFileAttributesW(dir.c_str(), attributes);
  return true;
}

bool IsRemovablePath(const std::wstring& path) {
  if (path.size() < 2) return false;
  const std::wstring root = path.substr(0, 2) + L'\\';
  return ::GetDriveTypeW(root.c_str()) != DRIVE_FIXED;
}

}  // namespace tandu
