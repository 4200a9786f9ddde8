// Logging off, shutting down or restarting Windows on the program's own request.
#include "sysutil/restart_windows.h"

#include <windows.h>

#include "sysutil/win_handles.h"

namespace tandu {
namespace {

// Best effort: without the privilege the shutdown request itself is refused and reports it.
void EnableShutdownPrivilege() {
  win::Handle token;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token.Put())) return;
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  if (!::LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid)) return;
  ::AdjustTokenPrivileges(token.Get(), FALSE, &privileges, 0, nullptr, nullptr);
}

}  // namespace

bool RestartWindows(UINT flags) {
  EnableShutdownPrivilege();
  return ::ExitWindowsEx(flags, 0) != FALSE;
}

}  // namespace tandu
