#include "sysutil/directory_walk.h"

#include "sysutil/file_paths.h"
#include "sysutil/win_handles.h"

namespace tandu {

bool ForEachEntry(const std::wstring& AFolder, const std::wstring& AMask,
                  const std::function<void(const std::wstring& name, DWORD attributes)>& visit) {
  WIN32_FIND_DATAW entry;
  win::FindHandle find;
  if (!find.FindFirst(IncludeTrailingDelimiter(AFolder) + AMask, entry)) {
    return ::GetLastError() == ERROR_FILE_NOT_FOUND;
  }
  do {
    const std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") visit(name, entry.dwFileAttributes);
  } while (find.FindNext(entry));
  const DWORD stop = ::GetLastError();
  find.Close();
  ::SetLastError(stop);
  return stop == ERROR_NO_MORE_FILES;
}

}  // namespace tandu
