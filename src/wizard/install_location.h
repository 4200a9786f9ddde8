// The checks of the installation folder chosen on the location page. No window of their own:
// the page shows their refusals.
#pragma once

// Before GetFreeSpace: the platform's headers define a macro of that name (a 16-bit remnant that
// answers a constant), so every user of this header must see it gone.
#include <windows.h>
#undef GetFreeSpace

#include <cstdint>
#include <string>

namespace tandu {

// More than this many bytes must be free for the user; exactly this many is refused.
constexpr int64_t kMinFreeSpace = 52428800;  // 50 MiB

// The two system questions behind the checks. The defaults ask the system; tests replace them
// for what Wine cannot show (a network drive, an exact free-space figure). Main thread.
struct DriveCalls {
  unsigned (*driveType)(const std::wstring& root);
  bool (*freeBytes)(const std::wstring& dir, uint64_t& bytes);
};
extern DriveCalls DriveServices;

// True when APath starts with a drive root ("C:\", letter in either case) whose drive is fixed
// or a RAM disk. False for "", a UNC path, a path without a drive root, and removable, network,
// CD-ROM and missing drives.
bool IsHardDrivePath(const std::wstring& APath);

// The bytes free for the user on APath's volume: APath itself when it is an existing folder,
// else its first three characters (the drive root). -1 when the system cannot tell.
int64_t GetFreeSpace(const std::wstring& APath);

// True when GetFreeSpace(APath) is more than kMinFreeSpace.
bool HasEnoughSpace(const std::wstring& APath);

}  // namespace tandu
