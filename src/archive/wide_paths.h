// Wide-string file and path operations of the archive module. Paths use backslashes; a
// colon also ends a drive prefix.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace tandu {

// From the last "." to the end, when no backslash or colon follows it; else empty.
std::wstring WideExtractFileExt(const std::wstring& path);
// Up to before the last "." that no backslash or colon follows (the whole text when there is
// none), plus `extension` (which may be empty).
std::wstring WideChangeFileExt(const std::wstring& path, const std::wstring& extension);
// Position (from 1) of the last character of `text` that is one of `delimiters`; 0 if none.
size_t WideLastDelimiter(const std::wstring& delimiters, const std::wstring& text);
// Up to and including the last backslash or colon.
std::wstring WideExtractFilePath(const std::wstring& path);
// After the last backslash or colon.
std::wstring WideExtractFileName(const std::wstring& path);
std::wstring WideIncludeTrailingBackslash(const std::wstring& path);
std::wstring WideExcludeTrailingBackslash(const std::wstring& path);
// Up to and including the backslash before the last element (a final backslash is ignored).
std::wstring WideParentDir(const std::wstring& path);
// Upper case by the system's full character rule.
std::wstring WideUpperCase(const std::wstring& text);

// An entry (file or folder) of exactly this name exists.
bool WideFileExists(const std::wstring& path);
bool WideDirectoryExists(const std::wstring& path);
// Creates a folder and its missing parents, outermost first. Two characters or less, an
// existing folder or a root counts as done. The folder itself, when created here, gets
// `attributes` when they are non-zero. False when a folder could not be created.
bool WideForceDirectories(const std::wstring& path, DWORD attributes = 0);
// Size, last-write time (UTC) and attributes of a file or folder from a directory search.
struct TWideFileInfo {
  int64_t Size = -1;  // -1: not found
  FILETIME LastWrite{};
  DWORD Attributes = 0;
};
TWideFileInfo WideFindFileInfo(const std::wstring& path);
// Size of a file opened for shared reading, as 32 bits; 0 when it cannot be opened.
uint32_t WideFileSize(const std::wstring& path);
// The drive named by the first two characters is not a fixed disk.
bool IsRemovablePath(const std::wstring& path);

}  // namespace tandu
