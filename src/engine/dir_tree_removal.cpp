#include "engine/dir_tree_removal.h"

#include <windows.h>

#include <utility>
#include <vector>

#include "core/folders.h"
#include "engine/reboot_deletion.h"
#include "engine/work_folder.h"
#include "sysutil/directory_walk.h"
#include "sysutil/file_paths.h"
#include "sysutil/folder_entries.h"
#include "sysutil/held_folder.h"
#include "sysutil/win_handles.h"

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
  if (!exhausted) ok = false;  // what the listing did not reach stays
  if (removeSelf && ok && IsDeletableFolderPath(dir)) {
    ok = RemoveFolder(dir);
    if (schedule && DirectoryExists(dir)) DeleteOnReboot(dir, false);
  }
  return ok;
}

// Marks the open file or folder for deletion when its last handle closes, and closes this one.
bool MarkDeleted(win::Handle& entry) {
  FILE_DISPOSITION_INFO disposition{TRUE};
  const bool marked =
      ::SetFileInformationByHandle(entry.Get(), FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
  entry.Reset();
  return marked;
}

// Deletes everything in the open folder through its handle (path names it, for what has to be
// scheduled). A linked entry goes itself or stays, what it points to is never entered. With
// `schedule`, a file that cannot be deleted is moved aside and scheduled and a folder that stays is
// scheduled; without it, what cannot go now stays. `report`, when given, hears each entry after its
// try (a folder after what it held). False when the listing failed or anything stays unscheduled.
bool EmptyFolder(HANDLE folder, const std::wstring& path, bool schedule, const TreeEntryReport* report) {
  std::vector<std::pair<std::wstring, DWORD>> entries;
  const auto collect = [&](const std::wstring& name, DWORD attributes) { entries.emplace_back(name, attributes); };
  if (!ForEachEntryOf(folder, collect)) return false;
  bool ok = true;
  for (const auto& [name, attributes] : entries) {
    const bool isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    bool gone = false;
    if (isFolder && !IsLinkedFolder(attributes)) {
      win::Handle sub;
      const bool emptied = OpenEntry(folder, name, true, EntryOpen::kExisting, DELETE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, sub) == ERROR_SUCCESS &&
                           EmptyFolder(sub.Get(), path + name + L"\\", schedule, report);
      ok = emptied && ok;
      gone = emptied && MarkDeleted(sub);
      sub.Reset();
      if (!gone) ok = schedule && DeleteOnReboot(path + name, false) && ok;
    } else if (DeleteEntry(folder, name)) {
      gone = true;
    } else {
      // A link that cannot go itself stays: moved aside by its path, what it leads to would move
      // (Wine).
      const bool link = ::GetLastError() == ERROR_REPARSE_TAG_MISMATCH;
      ok = (schedule && !link && !isFolder && RenameAndDeleteOnReboot(path + name)) && ok;
    }
    if (report) (*report)(name, isFolder, gone);
  }
  return ok;
}

}  // namespace

bool IsLinkedFolder(unsigned long attributes) {
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool IsDeletableFolderPath(const std::wstring& dir) { return dir.size() > 3 && dir[1] == L':'; }

bool DeleteDirTree(const std::wstring& ADir, bool ARemoveSelf) { return DeleteTree(ADir, ARemoveSelf, false); }

bool DeleteDirTreeOrSchedule(const std::wstring& ADir, bool ARemoveSelf) { return DeleteTree(ADir, ARemoveSelf, true); }

bool RemoveTempDirTree() {
  win::Handle folder = TempDirHandle();
  const bool held = static_cast<bool>(folder);
  // Made otherwise, or let go already: opened by its path.
  if (!held && IsDeletableFolderPath(TempDir)) folder = OpenFolderNoLink(TempDir, DELETE);
  if (!folder) return false;
  const bool emptied = EmptyFolder(folder.Get(), IncludeTrailingDelimiter(TempDir), true, nullptr);
  // The folder itself goes through its handle only: its name lies where any user may make a
  // folder, so it is never scheduled by name. What was scheduled inside keeps it until then.
  if (held) {
    folder.Reset();
    return ReleaseTempDir(true) && emptied;
  }
  return MarkDeleted(folder) && emptied;
}

bool DeleteWorkFolderTree(const std::wstring& path) {
  const std::wstring dir = ExcludeTrailingDelimiter(path);
  const win::Handle parent = OpenWorkFolder(FolderPart(dir), false);
  win::Handle folder;
  if (!parent || OpenEntry(parent.Get(), FileNamePart(dir), true, EntryOpen::kExisting, DELETE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, folder) != ERROR_SUCCESS) {
    return false;
  }
  const bool emptied = EmptyFolder(folder.Get(), dir + L"\\", true, nullptr);
  return MarkDeleted(folder) && emptied;
}

bool DeleteTreeIn(HANDLE parent, const std::wstring& name, const TreeEntryReport& report) {
  win::Handle folder;
  if (name.empty() || name.find_first_of(L"\\/") != std::wstring::npos ||
      OpenEntry(parent, name, true, EntryOpen::kExisting, DELETE,
                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, folder) != ERROR_SUCCESS) {
    report(name, true, false);
    return false;
  }
  const bool emptied = EmptyFolder(folder.Get(), name + L"\\", false, &report);
  const bool gone = emptied && MarkDeleted(folder);
  folder.Reset();
  report(name, true, gone);
  return gone;
}

int RemoveLeftoverTempDirs(const std::wstring& tempRoot) {
  const win::Handle root = OpenFolderNoLink(tempRoot);
  if (!root) return 0;
  const std::wstring prefix = L"TempInst";
  std::vector<std::wstring> names;
  ForEachEntryOf(root.Get(), [&](const std::wstring& name, DWORD attributes) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
        name.size() >= prefix.size() &&
        ::CompareStringOrdinal(name.c_str(), static_cast<int>(prefix.size()), prefix.c_str(),
                               static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL) {
      names.push_back(name);
    }
  });
  const std::wstring rootPath = IncludeTrailingDelimiter(tempRoot);
  int removed = 0;
  for (const std::wstring& name : names) {
    const std::wstring path = rootPath + name;
    if (::CompareStringOrdinal(IncludeTrailingDelimiter(path).c_str(), -1, TempDir.c_str(), -1, TRUE) == CSTR_EQUAL)
      continue;
    // A running setup holds its folder without delete sharing: this open fails for it.
    win::Handle folder;
    if (OpenEntry(root.Get(), name, true, EntryOpen::kExisting, DELETE | READ_CONTROL,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, folder) != ERROR_SUCCESS ||
        CheckOwnFolder(folder.Get(), path) != ERROR_SUCCESS) {
      continue;
    }
    const bool emptied = EmptyFolder(folder.Get(), path + L"\\", true, nullptr);
    if (MarkDeleted(folder) && emptied) ++removed;
  }
  return removed;
}

bool RemoveDirOrSchedule(const std::wstring& ADir) {
  if (!IsDeletableFolderPath(ADir)) return true;
  RemoveFolder(ADir);
  return DirectoryExists(ADir) ? DeleteOnReboot(ADir, false) : true;
}

}  // namespace tandu
