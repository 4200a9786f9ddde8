// The system's folders and small path and folder services.
#pragma once

#include <string>

#include "sysutil/file_paths.h"

namespace tandu {

// A shell special folder (CSIDL number), created by the shell when missing; without a trailing
// delimiter; "" when the shell cannot supply it.
std::wstring GetSpecialFolder(int csidl);

// As the system gives them: the Windows and System folders without a trailing delimiter, the
// temporary path with one.
std::wstring GetWindowsDir();
std::wstring GetSystemDir();
std::wstring GetTempPathDir();

// The Windows folder's "Temp" with a trailing delimiter: a temporary folder whose children only
// administrators and the system may rename or delete (users may add their own). The elevated
// setup keeps its files below it, never below the user's temporary path.
std::wstring GetSystemTempDir();

// The running executable's full path.
std::wstring OwnExecutablePath();

// Creates the folder and every missing parent. True when the folder exists afterwards.
bool ForceDirectories(const std::wstring& path);

// Creates a new folder (parents as needed) that only the system and the Administrators group
// can change: a setup running elevated keeps its own files there, so a process without
// elevation must not be able to plant or swap them. Fails when the folder already exists.
bool CreateAdminOnlyDirectory(const std::wstring& path);

}  // namespace tandu
