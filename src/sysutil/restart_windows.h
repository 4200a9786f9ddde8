// Logging off, shutting down or restarting Windows on the program's own request.
#pragma once

#include <windows.h>

namespace tandu {

// Enables the shutdown privilege (failures ignored) and asks for ExitWindowsEx(flags).
bool RestartWindows(UINT flags);

}  // namespace tandu
