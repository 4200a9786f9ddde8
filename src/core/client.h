// The installed client as this run sees it: how it is found and how it is to be started at the end.
// Main thread only.
#pragma once

namespace tandu {

extern const wchar_t* const ClientFileName;     // "Tandu.exe" in InstallDir
extern const wchar_t* const ClientWindowClass;  // "fMain"

extern bool LaunchNoRestart;  // pass "-norestart" to the client
extern bool LaunchAsUpdate;   // start the client with "-update"

}  // namespace tandu
