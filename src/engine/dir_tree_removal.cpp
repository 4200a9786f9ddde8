#include "engine/dir_tree_removal.h"

#include <windows.h>

#include "core/folders.h"
#include "engine/reboot_deletion.h"
#include "sysutil/directory_walk.h"
#include "sysutil/file_paths.h"

namespace tandu {

namespace {

// The old volume-label attribute, which directory searches may still report.
constexpr DWORD kVolumeLabel = 0x8;

// A link at the top (junction, symbolic link, mount point) is never entered.
bool IsLinkPath(const std::wstring& dir) {
  const DWORD attributes = ::GetFileAttributesW(ExcludeTrailingDelimiter(dir).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool RemoveFolder(const std::wstring& dir) { return ::RemoveDirectoryW(ExcludeTrailingDelimiter(dir).c_str()) != 0; }

bool DeleteFileEntry(const std::wstring& path, DWORD attributes, bool schedule) {
  if (attributes & FILE_ATTRIBUTE_READONLY) ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_ARCHIVE);
  if (::DeleteFileW(path.c_str())) return true;
  return schedule && RenameAndDeleteOnReboot(path);
}

// Both tree deletions; schedule selects what happens to what cannot be deleted now.
bool DeleteTree(const std::wstring& dir, bool removeSelf, bool schedule) {
  if (dir.empty() || dir == L"\\" || !DirectoryExists(dir) || IsLinkPath(dir)) return false;
  const std::wstring folder = IncludeTrailingDelimiter(dir);
  bool ok = true;
  const bool exhausted = ForEachEntry(folder, L"*.*", [&](const std::wstring& name, DWORD attributes) {
    if (attributes == kVolumeLabel) return;
    const std::wstring path = folder + name;
    if (IsLinkedFolder(attributes)) {
      ok = RemoveFolder(path) && ok;  // a linked folder: the link goes, never what it points to
    } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
      ok = DeleteTree(path, true, schedule) && ok;
    } else if (!(attributes & kVolumeLabel)) {
      ok = DeleteFileEntry(path, attributes, schedule) && ok;
    }
  });
  if (removeSelf && ok && exhausted && IsDeletableFolderPath(dir)) {
    ok = RemoveFolder(dir);
    if (schedule && DirectoryExists(dir)) DeleteOnReboot(dir, false);
  }
  return ok;
}

}  // namespace

bool IsLinkedFolder(unsigned long AAttributes) {
  return (AAttributes & FILE_ATTRIBUTE_DIRECTORY) && (AAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool IsDeletableFolderPath(const std::wstring& ADir) { return ADir.size() > 3 && ADir[1] == L':'; }

bool DeleteDirTree(const std::wstring& ADir, bool ARemoveSelf) { return DeleteTree(ADir, ARemoveSelf, false); }

bool DeleteDirTreeOrSchedule(const std::wstring& ADir, bool ARemoveSelf) {
  return DeleteTree(ADir, ARemoveSelf, true);
}

bool RemoveTempDirTree() {
  if (!TempDirHeld()) return DeleteDirTreeOrSchedule(TempDir, true);
  const bool emptied = DeleteDirTreeOrSchedule(TempDir, false);
  if (ReleaseTempDir(true) && !DirectoryExists(TempDir)) return emptied;
  return RemoveDirOrSchedule(TempDir) && emptied;  // what was scheduled inside keeps it until then
}

bool RemoveDirOrSchedule(const std::wstring& ADir) {
  if (!IsDeletableFolderPath(ADir)) return true;
  RemoveFolder(ADir);
  return DirectoryExists(ADir) ? DeleteOnReboot(ADir, false) : true;
}

}  // namespace tandu
