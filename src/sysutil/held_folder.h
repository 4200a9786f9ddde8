// A folder of the elevated setup's own that nobody else can rename, delete or replace while the
// setup uses it: made new with an administrators-only list, then held open without delete
// sharing and checked through that handle. Not thread-safe: one owner at a time.
#pragma once

#include <windows.h>

#include <string>

#include "sysutil/win_handles.h"

namespace tandu {

class HeldFolder {
 public:
  HeldFolder() = default;
  ~HeldFolder() { Release(); }
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;

  // Makes `path` (parents as needed) and holds it. ERROR_SUCCESS, or the system's code:
  // ERROR_ALREADY_EXISTS when anything is at `path` already, ERROR_REPARSE_TAG_MISMATCH when the
  // name turned out to be a link, ERROR_INVALID_OWNER when the folder is not the administrators'.
  // On failure nothing is held.
  DWORD Create(const std::wstring& path);

  bool Held() const { return static_cast<bool>(handle_); }

  // A second handle of the held folder (the same open folder, for listing it and opening what is
  // in it by name through it), which the caller closes; empty when nothing is held.
  win::Handle Duplicate() const;

  // Deletes the folder through the handle (it must be empty by then) and lets go of it. False
  // when it stays (not empty, not held); it is let go either way.
  bool RemoveAndRelease();

  // Lets go of the folder, which stays.
  void Release() { handle_.Reset(); }

 private:
  win::Handle handle_;
};

// Whether an open file or folder is a link (a reparse point of any kind). Wine opens what a host
// link points to instead: IsLinkedPath tells for it.
bool IsReparsePoint(HANDLE file);
// Whether the name is a link (a reparse point of any kind) as the folder lists it.
bool IsLinkedPath(const std::wstring& path);

// Whether the folder opened at `path` (never following a link) may be held as the setup's own:
// ERROR_SUCCESS, ERROR_REPARSE_TAG_MISMATCH for a link (told by the handle, and by the name as
// its parent lists it: Wine opens what a host link points to), ERROR_INVALID_OWNER for a folder
// not the administrators'.
DWORD CheckOwnFolder(HANDLE folder, const std::wstring& path);

// Opens the folder `path`, never a link, for working in it through the handle (listing, opening
// and deleting what is in it: sysutil/folder_entries.h), with `access` besides; others keep every
// kind of sharing. Empty when it is missing or a link; GetLastError tells why.
win::Handle OpenFolderNoLink(const std::wstring& path, DWORD access = 0);

// Whether the owner of an open file or folder is the Administrators group or the system, or,
// where this process's token gives what it makes to its user (Wine, no user-account control),
// that user.
bool IsOwnedByAdministrators(HANDLE file);

// Opens a file for reading and holds it so that nobody can write, rename or delete it while the
// handle is open (reading and loading it stay possible). Refuses a link. ERROR_SUCCESS or the
// system's code; `locked` takes the handle only on success.
DWORD OpenFileLocked(const std::wstring& path, win::Handle& locked);

}  // namespace tandu
