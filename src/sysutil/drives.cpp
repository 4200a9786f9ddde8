#include "sysutil/drives.h"

#include <windows.h>

namespace tandu {

unsigned DriveTypeOfRoot(const std::wstring& ARoot) { return ::GetDriveTypeW(ARoot.c_str()); }

bool FreeBytesForUser(const std::wstring& ADir, uint64_t& ABytes) {
  ULARGE_INTEGER available{};
  if (!::GetDiskFreeSpaceExW(ADir.c_str(), &available, nullptr, nullptr)) return false;
  ABytes = available.QuadPart;
  return true;
}

}  // namespace tandu
