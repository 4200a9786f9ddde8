#include "archive/wide_paths.h"

#include <vector>

namespace tandu {

namespace {
// Index of the last backslash or colon, or npos.
size_t LastPathDelimiter(const std::wstring& path) { return path.find_last_of(L"\\:"); }
}  // namespace

std::wstring WideExtractFileExt(const std::wstring& path) {
  const size_t dot = path.find_last_of(L".\\:");
  if (dot == std::wstring::npos || path[dot] != L'.') return {};
  return path.substr(dot);
}

std::wstring WideExtractFilePath(const std::wstring& path) {
  const size_t d = LastPathDelimiter(path);
  return d == std::wstring::npos ? std::wstring() : path.substr(0, d + 1);
}

std::wstring WideExtractFileName(const std::wstring& path) {
  const size_t d = LastPathDelimiter(path);
  return d == std::wstring::npos ? path : path.substr(d + 1);
}

std::wstring WideIncludeTrailingBackslash(const std::wstring& path) {
  if (path.empty() || path.back() == L'\\') return path;
  return path + L'\\';
}

std::wstring WideExcludeTrailingBackslash(const std::wstring& path) {
  if (!path.empty() && path.back() == L'\\') return path.substr(0, path.size() - 1);
  return path;
}

std::wstring WideParentDir(const std::wstring& path) {
  return WideExtractFilePath(WideExcludeTrailingBackslash(path));
}

std::wstring WideUpperCase(const std::wstring& text) {
  std::wstring out = text;
  if (!out.empty()) ::CharUpperBuffW(out.data(), static_cast<DWORD>(out.size()));
  return out;
}

bool WideFileExists(const std::wstring& path) {
  // By attributes, not a directory search: a name holding "*" or "?" is not a pattern here.
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool WideDirectoryExists(const std::wstring& path) {
  const DWORD a = ::GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool WideForceDirectories(const std::wstring& path, DWORD attributes) {
  const std::wstring dir = WideExcludeTrailingBackslash(path);
  if (dir.size() <= 2 || WideDirectoryExists(dir)) return true;
  const std::wstring parent = WideExcludeTrailingBackslash(WideExtractFilePath(dir));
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
