// Libraries of the System folder loaded at run time.
#pragma once

#include "sysutil/win_handles.h"

namespace tandu {

// Loads ALibrary ("winhttp.dll") from the System folder only, never from the program's folder,
// the current folder or the search path. Systems without the restricted search flag (Windows
// XP, Windows 7 without its loader update) get the library by its full System-folder path.
// An empty Library on failure, GetLastError left for the caller.
win::Library LoadSystemLibrary(const wchar_t* ALibrary);

}  // namespace tandu
