#include "sysutil/file_paths.h"

#include <windows.h>

namespace tandu {

namespace {

// An empty path counts as missing without asking the system.
DWORD Attributes(const std::wstring& path) {
  return path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(path.c_str());
}

size_t LastDelimiter(const std::wstring& path) { return path.find_last_of(L"\\:"); }

// What GetShortPathNameW or GetLongPathNameW make of the path, or "" when they fail.
std::wstring OtherPathForm(DWORD(WINAPI* convert)(LPCWSTR, LPWSTR, DWORD), const std::wstring& path) {
  DWORD len = convert(path.c_str(), nullptr, 0);
  if (len == 0) return {};
  std::wstring out(len, L'\0');
  len = convert(path.c_str(), out.data(), len);
  if (len == 0 || len >= out.size()) return {};
  out.resize(len);
  return out;
}

}  // namespace

bool FileExists(const std::wstring& path) {
  const DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::wstring& path) {
  const DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool PathExists(const std::wstring& path) { return Attributes(path) != INVALID_FILE_ATTRIBUTES; }

std::wstring FileNamePart(const std::wstring& path) {
  const size_t pos = LastDelimiter(path);
  return pos == std::wstring::npos ? path : path.substr(pos + 1);
}

std::wstring FolderPart(const std::wstring& path) {
  const size_t pos = LastDelimiter(path);
  return pos == std::wstring::npos ? std::wstring() : path.substr(0, pos + 1);
}

// The folder part is cut off first, so the dot in "C:\v1.2\readme" gives no extension.
std::wstring FileExtension(const std::wstring& path) {
  const std::wstring name = FileNamePart(path);
  const size_t dot = name.rfind(L'.');
  return dot == std::wstring::npos ? std::wstring() : name.substr(dot);
}

// Removes one delimiter at most; "C:\" becomes "C:", which no longer names the root.
std::wstring ExcludeTrailingDelimiter(const std::wstring& path) {
  if (!path.empty() && path.back() == L'\\') return path.substr(0, path.size() - 1);
  return path;
}

// Empty text stays empty, as adding "\" would turn it into the root of the current drive.
std::wstring IncludeTrailingDelimiter(const std::wstring& path) {
  if (!path.empty() && path.back() != L'\\') return path + L'\\';
  return path;
}

std::wstring ShortPathName(const std::wstring& path) { return OtherPathForm(GetShortPathNameW, path); }

std::wstring LongPathName(const std::wstring& path) { return OtherPathForm(GetLongPathNameW, path); }

}  // namespace tandu
