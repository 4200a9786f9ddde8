// The archive module's own file operations. The plain path helpers are those of
// sysutil/file_paths.h and sysutil/text_case.h; these two differ from anything there.
#pragma once

#include <windows.h>

#include <string>

namespace tandu {

// Creates a folder and its missing parents, outermost first. Two characters or less, an
// existing folder or a root counts as done. The folder itself, when created here, gets
// `attributes` when they are non-zero. False when a folder could not be created.
// Kept here: it sets attributes on what it creates and counts a folder made meanwhile as done.
bool WideForceDirectories(const std::wstring& path, DWORD attributes = 0);
// The drive named by the first two characters is not a fixed disk.
bool IsRemovablePath(const std::wstring& path);

}  // namespace tandu
