// The entries of a folder reached through the folder's open handle (the system's NtCreateFile and
// NtQueryDirectoryFile with that handle as the root), never through its path: renaming the folder
// or a folder above it, or putting a link in the place of one, changes nothing for them. No
// state; callable from any thread (two listings of one handle at the same time are not).
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "sysutil/win_handles.h"

namespace tandu {

// How OpenEntry treats the name.
enum class EntryOpen {
  kExisting,   // opens what is there
  kNew,        // creates it; fails when anything (a link included) holds the name
  kNewOrOpen,  // opens what is there, or creates it
};

// Opens the entry `name` (one name, no "\") of the open folder `folder`: a file, or with `isFolder`
// a folder (opened for listing, creating in and deleting). A link is never followed: it is
// refused (ERROR_REPARSE_TAG_MISMATCH), told by the handle and by the name the system gives what
// was opened (Wine opens what a host link points to). Creating never follows a link.
// ERROR_SUCCESS or the system's code; `opened` takes the handle only on success. The handle is
// synchronous; files made get `newAttributes`.
DWORD OpenEntry(HANDLE folder, const std::wstring& name, bool isFolder, EntryOpen how, DWORD desiredAccess, DWORD share,
                win::Handle& opened, DWORD newAttributes = FILE_ATTRIBUTE_NORMAL);

// Calls visit(name, attributes) for each entry of the open folder `folder` (opened with
// FILE_LIST_DIRECTORY and for synchronous use), "." and ".." skipped, in the system's order;
// attributes are those of the entry itself (a link shows FILE_ATTRIBUTE_REPARSE_POINT). True when
// the listing ran to its end; false, with GetLastError telling why, when it failed.
bool ForEachEntryOf(HANDLE folder, const std::function<void(const std::wstring& name, DWORD attributes)>& visit);

// Deletes the entry `name` of the open folder: a file, an empty folder, or a link itself (what it
// points to is never touched; where the system opens only that, as Wine does, the link stays).
// A read-only file loses that attribute first. False, with GetLastError telling why, when it
// stays.
bool DeleteEntry(HANDLE folder, const std::wstring& name);

// Opens the folder that the names of `relative` ("a\b\c", empty names skipped) lead to from the open
// folder `root`, one name at a time through OpenEntry as folders (never through a link): each
// folder on the way with `how` and `share`, the one it ends at with `lastShare`; no names give a
// second handle of `root`. ERROR_SUCCESS, or the code of the first name that could not be opened
// (ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND where one is missing); `opened` takes the handle
// only on success.
DWORD OpenFolderBelow(HANDLE root, const std::wstring& relative, EntryOpen how, DWORD share, DWORD lastShare,
                      win::Handle& opened);

// Renames the open file `file` to `newName` in the open folder `folder`, replacing what holds that
// name (a link there is replaced itself, never followed).
bool RenameIntoFolder(HANDLE file, HANDLE folder, const std::wstring& newName);

}  // namespace tandu
