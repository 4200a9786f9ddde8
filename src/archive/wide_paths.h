// The archive module's own file operations. The plain path helpers are those of
// sysutil/file_paths.h and sysutil/text_case.h; what is here has no equal there.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace tandu {

// Up to before the last "." of the file-name part (the whole text when there is none), plus
// `extension` (which may be empty). Kept here: sysutil has no extension replacement.
std::wstring WideChangeFileExt(const std::wstring& path, const std::wstring& extension);

// Creates a folder and its missing parents, outermost first. Two characters or less, an
// existing folder or a root counts as done. The folder itself, when created here, gets
// `attributes` when they are non-zero. False when a folder could not be created.
// Kept here: it sets attributes on what it creates and counts a folder made meanwhile as done.
bool WideForceDirectories(const std::wstring& path, DWORD attributes = 0);
// Size, last-write time (UTC) and attributes of a file or folder from a directory search (the
// first match when path holds "*" or "?").
struct WideFileInfo {
  int64_t size = -1;  // -1: not found
  FILETIME lastWrite{};
  DWORD attributes = 0;
};
WideFileInfo WideFindFileInfo(const std::wstring& path);
// Size of a file opened for shared reading, as 32 bits; 0 when it cannot be opened.
uint32_t WideFileSize(const std::wstring& path);
// The drive named by the first two characters is not a fixed disk.
bool IsRemovablePath(const std::wstring& path);

}  // namespace tandu
