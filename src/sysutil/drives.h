// Drive type and free space, as the system reports them.
#pragma once

#include <cstdint>
#include <string>

namespace tandu {

// GetDriveType of a root such as "C:\" (DRIVE_FIXED, DRIVE_REMOTE, DRIVE_NO_ROOT_DIR, ...).
unsigned DriveTypeOfRoot(const std::wstring& root);

// The bytes free for the calling user (quotas applied) on the volume of the existing folder
// `dir`. False when the system cannot tell; GetLastError is left for the caller.
bool FreeBytesForUser(const std::wstring& dir, uint64_t& bytes);

// Whether files can be written at `folder`: one file, which nobody else may open, is written and
// deleted in `folder` or, when `folder` is missing, in the deepest folder above it that exists. No
// folder is made. False for a file in the way, a read-only or full volume, or a place the user may
// not write.
bool FolderIsWritable(const std::wstring& folder);
// The same probe's answer: ERROR_SUCCESS, ERROR_DIRECTORY for a file in the way,
// ERROR_WRITE_PROTECT for a read-only volume, ERROR_ACCESS_DENIED for a place the user may not
// write, else the system's code.
unsigned long FolderWriteError(const std::wstring& folder);

}  // namespace tandu
