#include "sysutil/directory_walk.h"

#include "sysutil/file_paths.h"
#include "sysutil/win_handles.h"

namespace tandu {

bool ForEachFound(const std::wstring& pattern, const std::function<bool(const WIN32_FIND_DATAW& entry)>& visit) {
  WIN32_FIND_DATAW entry;
  win::FindHandle find(::FindFirstFileW(pattern.c_str(), &entry));
  if (!find) return ::GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    if (!visit(entry)) {
      find.Reset();
      ::SetLastError(ERROR_CANCELLED);
      return false;
    }
  } while (::FindNextFileW(find.Get(), &entry));
  const DWORD stop = ::GetLastError();
  find.Reset();
  ::SetLastError(stop);
  return stop == ERROR_NO_MORE_FILES;
}

bool ForEachEntry(const std::wstring& folder, const std::wstring& mask,
                  const std::function<void(const std::wstring& name, DWORD attributes)>& visit) {
  return ForEachFound(IncludeTrailingDelimiter(folder) + mask, [&](const WIN32_FIND_DATAW& entry) {
    const std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") visit(name, entry.dwFileAttributes);
    return true;
  });
}

}  // namespace tandu
