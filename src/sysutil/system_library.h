// Libraries the system does not protect (version, and the like) are never imported statically:
// the loader would take them from the executable's own folder first. They are loaded at run time
// from the System folder only, by these helpers.
#pragma once

#include "sysutil/win_handles.h"

namespace tandu {

// Loads the named library (a bare file name such as L"version.dll") from the System folder and
// nowhere else. Empty when it cannot be loaded; GetLastError is left for the caller.
win::Library LoadSystemLibrary(const wchar_t* name);

}  // namespace tandu
