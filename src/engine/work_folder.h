// The folders the setup writes its own files in (the library, the staged payload), opened so that
// what is made in them is made through the folder's handle (sysutil/folder_entries.h) and never
// lands elsewhere through a link or a renamed folder. No state; any thread.
#pragma once

#include <string>

#include "sysutil/win_handles.h"

namespace tandu {

// Opens `path` for listing, making and deleting in it: the held TempDir through its hold, a folder
// below it folder by folder from the hold (with `create`, made where missing), any other folder by
// its path (with `create`, made with its parents first). A link is never opened. Empty on failure.
win::Handle OpenWorkFolder(const std::wstring& path, bool create);

}  // namespace tandu
