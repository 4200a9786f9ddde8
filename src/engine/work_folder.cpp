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
  win::Handle below;
  const EntryOpen how = create ? EntryOpen::kNewOrOpen : EntryOpen::kExisting;
  if (OpenFolderBelow(folder.Get(), dir.substr(temp.size()), how, share, share, below) != ERROR_SUCCESS) return {};
  return below;
}

}  // namespace tandu
