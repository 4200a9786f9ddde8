// Removing folder trees and folders, now or at the next start of Windows. Never removes a drive
// root or a folder that is not on a drive letter (network paths keep the folder itself).
// No state; callable from any thread.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace tandu {

// Deletes everything below ADir (read-only files included) and, with ARemoveSelf, ADir itself.
// False when ADir is empty, "\", a link (what it points to is never touched) or not an existing
// folder, or when anything failed (a listing too); the deletion goes on past failures. Nothing is
// scheduled.
bool DeleteDirTree(const std::wstring& ADir, bool ARemoveSelf);

// As DeleteDirTree, but a file that cannot be deleted is moved aside and scheduled (counts as
// done), and a folder that could not be removed is scheduled for deletion at the next start.
bool DeleteDirTreeOrSchedule(const std::wstring& ADir, bool ARemoveSelf);

// Removes the setup's own temporary folder TempDir with everything in it, listing and deleting
// through the folder's handle: the hold CreateTempDir keeps (let go at the end), or for a folder
// made otherwise or let go already, a handle opened by its path (never a link). What cannot go
// now inside it is scheduled; the folder itself never is (its name lies where any user may make
// a folder): then it stays. False when it stays or a listing failed. Any thread.
bool RemoveTempDirTree();

// Deletes `path`, a folder in TempDir, with everything in it through the folders' handles
// (OpenWorkFolder): a link in it goes itself or stays, what it leads to is never touched. What
// cannot go now inside is scheduled, `path` itself never is. False when anything stays. Any thread.
bool DeleteWorkFolderTree(const std::wstring& path);

// Hears one entry of a tree deletion after its try: its name (within its folder), whether it is a
// folder, whether it is gone.
using TreeEntryReport = std::function<void(const std::wstring& name, bool isFolder, bool gone)>;

// Deletes `name`, a folder in the open folder `parent`, with everything in it through the folders'
// handles, `report` hearing each entry (a folder after what it held, `name` last). A link at
// `name` is refused (reported as staying); a link inside goes itself, what it leads to is never touched. Nothing is
// ever scheduled: what cannot go now stays. False when `name` stays.
bool DeleteTreeIn(HANDLE parent, const std::wstring& name, const TreeEntryReport& report);

// Removes the temporary folders that earlier runs left in `tempRoot` (killed before their end):
// each "TempInst..." folder but TempDir that is a plain folder (no link), the administrators' own
// and held by no running setup (a running one holds its folder without delete sharing), emptied
// and removed through its handle as RemoveTempDirTree does. What cannot go now inside one is
// scheduled, the folder itself never is. Answers how many went.
int RemoveLeftoverTempDirs(const std::wstring& tempRoot);

// Removes an empty folder, or schedules it for the next start when it stays. True for a path
// that is not a folder on a drive (nothing is attempted).
bool RemoveDirOrSchedule(const std::wstring& ADir);

// Search attributes of a folder link (junction, symbolic link, mount point): the link is removed,
// what it points to is never entered.
bool IsLinkedFolder(unsigned long attributes);

// Whether the tree deletions may delete the folder itself: a folder on a drive letter, not the
// drive's root (longer than 3 characters, ":" second).
bool IsDeletableFolderPath(const std::wstring& dir);

}  // namespace tandu
