#include "engine/work_folder.h"

#include <windows.h>

#include "core/folders.h"
#include "sysutil/file_paths.h"
#include "sysutil/folder_entries.h"
#include "sysutil/held_folder.h"
#include "sysutil/system_paths.h"
#include "sysutil/text_case.h"

namespace tandu {

win::Handle OpenWorkFolder(const std::wstring& path, bool create) {
  const std::wstring dir = IncludeTrailingDelimiter(path);
  const std::wstring temp = IncludeTrailingDelimiter(TempDir);
  win::Handle folder;
  if (dir.size() >= temp.size() && SameText(dir.substr(0, temp.size()), temp)) folder = TempDirHandle();
  if (!folder) {
    if (create && !ForceDirectories(dir)) return {};
    return OpenFolderNoLink(dir);
  }
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  size_t from = temp.size();
  for (size_t end = dir.find(L'\\', from); end != std::wstring::npos; from = end + 1, end = dir.find(L'\\', from)) {
    win::Handle next;
    const EntryOpen how = create ? EntryOpen::kNewOrOpen : EntryOpen::kExisting;
    if (OpenEntry(folder.Get(), dir.substr(from, end - from), true, how, 0, share, next) != ERROR_SUCCESS) {
      return {};
    }
    folder = std::move(next);
  }
  return folder;
}

}  // namespace tandu
