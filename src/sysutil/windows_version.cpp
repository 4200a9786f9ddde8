#include "sysutil/windows_version.h"

#include <windows.h>

namespace tandu {

bool IsVistaOrLater() {
  // The version as the system reports it to this program (the manifest declares the systems
  // it knows, so later systems do not pose as older ones).
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!GetVersionExW(&info)) return false;
#pragma GCC diagnostic pop
  return info.dwMajorVersion > 5;
}

}  // namespace tandu
