#include "wizard/install_location.h"

#include <windows.h>

#include "sysutil/drives.h"
#include "sysutil/file_paths.h"

namespace tandu {

DriveCalls DriveServices = {DriveTypeOfRoot, FreeBytesForUser};

namespace {

bool IsDriveLetter(wchar_t ch) { return (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z'); }

}  // namespace

bool IsHardDrivePath(const std::wstring& APath) {
  // A drive root first: without one the text names a folder relative to wherever the process
  // stands, not a place on that drive.
  if (APath.size() < 3 || !IsDriveLetter(APath[0]) || APath[1] != L':' || APath[2] != L'\\') return false;
  const unsigned type = DriveServices.driveType(APath.substr(0, 3));
  return type == DRIVE_FIXED || type == DRIVE_RAMDISK;
}

int64_t GetFreeSpace(const std::wstring& APath) {
  const std::wstring dir = DirectoryExists(APath) ? APath : APath.substr(0, 3);
  uint64_t bytes = 0;
  if (!DriveServices.freeBytes(dir, bytes)) return -1;
  return static_cast<int64_t>(bytes);
}

bool HasEnoughSpace(const std::wstring& APath) { return GetFreeSpace(APath) > kMinFreeSpace; }

}  // namespace tandu
