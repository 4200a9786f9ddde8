// Folders worked in by name that must lie inside another folder (a user's profile): reached from
// that folder one plain folder at a time through open handles, the last of which then holds the
// folder for the work. No state; any thread.
#pragma once

#include <string>

#include "sysutil/win_handles.h"

namespace tandu {

// The full form of `path` with a trailing delimiter when it is a plain drive path ("X:\...",
// "X:/..."; ".." resolved by name), "" otherwise (device, UNC and relative forms).
std::wstring FullDrivePath(const std::wstring& path);

// What HoldFolderWithin does with a folder on the way that does not exist.
enum class MissingFolders {
  kFail,  // the hold fails (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND)
  kMake,  // it is made through its parent's handle (a link put at the name meanwhile is refused)
};

// Opens `folder` and holds it when it is `root` or lies below it (both plain drive paths) and
// every folder from root down to it is a plain folder (no link of any kind), each opened through
// its parent's handle without following links. While the handle is open nobody can rename or
// delete the folder, nor rename a folder above it (root itself is opened sharing everything: a
// profile in use cannot be renamed). Empty otherwise, with GetLastError:
// ERROR_BAD_PATHNAME when the name is not inside root, ERROR_REPARSE_TAG_MISMATCH for a link on
// the way, or the system's code when a folder cannot be opened (or made).
win::Handle HoldFolderWithin(const std::wstring& folder, const std::wstring& root,
                             MissingFolders missing = MissingFolders::kFail);

// Deletes the entry `name` (one name: a file, or a link itself) of `folder` through the hold
// HoldFolderWithin(folder, root) gives; nothing is ever scheduled for the next start. False, with
// GetLastError, when it stays (ERROR_FILE_NOT_FOUND when nothing has the name).
bool DeleteWithin(const std::wstring& folder, const std::wstring& name, const std::wstring& root);

}  // namespace tandu
