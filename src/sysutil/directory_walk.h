// The one directory search of the system: the entries of a folder, "." and ".." skipped.
// No state; callable from any thread.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace tandu {

// Calls visit(name, attributes) for each entry of AFolder whose name matches AMask ("*" for all),
// in the system's order. True when the search ran to its end (also when nothing matched); false
// when it could not start or stopped early, with GetLastError telling why.
bool ForEachEntry(const std::wstring& AFolder, const std::wstring& AMask,
                  const std::function<void(const std::wstring& name, DWORD attributes)>& visit);

}  // namespace tandu
