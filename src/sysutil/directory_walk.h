// The one directory search of the system. No state; callable from any thread.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace tandu {

// Calls visit(entry) for each entry matching `pattern` (a path whose last element may hold "*" and
// "?"), "." and ".." included, in the system's order, until visit answers false. True when the
// search ran to its end (also when nothing matched); false when it could not start, failed or was
// stopped, with GetLastError telling why (ERROR_CANCELLED when visit stopped it).
bool ForEachFound(const std::wstring& pattern, const std::function<bool(const WIN32_FIND_DATAW& entry)>& visit);

// Calls visit(name, attributes) for each entry of `folder` whose name matches `mask` ("*" for all),
// in the system's order, "." and ".." skipped. True and false as ForEachFound.
bool ForEachEntry(const std::wstring& folder, const std::wstring& mask,
                  const std::function<void(const std::wstring& name, DWORD attributes)>& visit);

}  // namespace tandu
