#include "sysutil/system_library.h"

#include "sysutil/file_paths.h"
#include "sysutil/system_paths.h"

namespace tandu {

win::Library LoadSystemLibrary(const wchar_t* name) {
  HMODULE module = ::LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!module && ::GetLastError() == ERROR_INVALID_PARAMETER) {
    // A system without the search flags (Windows 7 before its update): the full path instead.
    const std::wstring path = IncludeTrailingDelimiter(GetSystemDir()) + name;
    module = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  }
  return win::Library(module);
}

}  // namespace tandu
