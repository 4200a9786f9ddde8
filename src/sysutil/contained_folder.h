// Folders worked in by name that must lie inside another folder (a user's profile): checked
// through an open handle, which then holds them for the work. No state; any thread.
#pragma once

#include <string>

#include "sysutil/win_handles.h"

namespace tandu {

// Opens `folder` and holds it when it is `root` or lies below it with no link on the way: its
// final path (every link resolved) is root's followed by the rest of its name. While the handle
// is open nobody can rename or delete the folder, nor rename a folder above it. Empty otherwise,
// with GetLastError: ERROR_BAD_PATHNAME when the name is not inside root, ERROR_REPARSE_TAG_MISMATCH
// when it resolves elsewhere, or the system's code when it cannot be opened (missing).
win::Handle HoldFolderWithin(const std::wstring& folder, const std::wstring& root);

}  // namespace tandu
