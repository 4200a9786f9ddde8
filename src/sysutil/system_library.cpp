#include "sysutil/system_library.h"

#include "sysutil/file_paths.h"
#include "sysutil/system_paths.h"

namespace tandu {

win::Library LoadSystemLibrary(const wchar_t* ALibrary) {
  HMODULE module = ::LoadLibraryExW(ALibrary, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!module && ::GetLastError() == ERROR_INVALID_PARAMETER) {
    const std::wstring systemDir = GetSystemDir();
    if (!systemDir.empty()) {
      const std::wstring path = IncludeTrailingDelimiter(systemDir) + ALibrary;
      module = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    }
  }
  return win::Library(module);
}

}  // namespace tandu
