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

std::wstring WideChangeFileExt(const std::wstring& path, const std::wstring& extension) {
  const size_t dot = path.find_last_of(L".\\:");
  if (dot == std::wstring::npos || path[dot] != L'.') return path + extension;
  return path.substr(0, dot) + extension;
}

size_t WideLastDelimiter(const std::wstring& delimiters, const std::wstring& text) {
  const size_t i = text.find_last_of(delimiters);
  return i == std::wstring::npos ? 0 : i + 1;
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

TWideFileInfo WideFindFileInfo(const std::wstring& path) {
  TWideFileInfo info;
  WIN32_FIND_DATAW data;
  HANDLE h = ::FindFirstFileW(path.c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return info;
  ::FindClose(h);
  info.Size = (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  info.LastWrite = data.ftLastWriteTime;
  info.Attributes = data.dwFileAttributes;
  return info;
}

uint32_t WideFileSize(const std::wstring& path) {
  HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
  if (h == INVALID_HANDLE_VALUE) return 0;
  const DWORD size = ::GetFileSize(h, nullptr);
  ::CloseHandle(h);
  return size == INVALID_FILE_SIZE ? 0 : size;
}

bool IsRemovablePath(const std::wstring& path) {
  if (path.size() < 2) return false;
  const std::wstring root = path.substr(0, 2) + L'\\';
  return ::GetDriveTypeW(root.c_str()) != DRIVE_FIXED;
}

}  // namespace tandu
