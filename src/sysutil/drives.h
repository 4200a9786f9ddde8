// Drive type and free space, as the system reports them.
#pragma once

#include <cstdint>
#include <string>

namespace tandu {

// GetDriveType of a root such as "C:\" (DRIVE_FIXED, DRIVE_REMOTE, DRIVE_NO_ROOT_DIR, ...).
unsigned DriveTypeOfRoot(const std::wstring& ARoot);

// The bytes free for the calling user (quotas applied) on the volume of the existing folder
// ADir. False when the system cannot tell; GetLastError is left for the caller.
bool FreeBytesForUser(const std::wstring& ADir, uint64_t& ABytes);

// Whether a folder can be made at ADir (an existing one, or with every missing parent) and a file
// written in it: the missing folders are made, one file is written and deleted, and the folders
// made are removed again. Leaves nothing behind. False for a file in the way, a read-only or full
// volume, or a place the user may not write.
bool FolderIsWritable(const std::wstring& ADir);

}  // namespace tandu
