// The access lists of what the elevated setup puts in place: a folder it makes for the
// installation, and a file it moves in from its own folder. Callable from any thread; the calls
// below are replaced only by tests (Wine keeps no access lists), while no other thread runs.
#pragma once

#include <windows.h>

#include <string>

namespace tandu {

// The system calls the helpers below make.
struct SecurityCalls {
  // GetNamedSecurityInfoW for the owner and the DACL of a file or folder; *descriptor takes the
  // LocalAlloc'd block that *dacl points into. The system's code.
  DWORD (*getDacl)(const std::wstring& path, PACL* dacl, PSECURITY_DESCRIPTOR* descriptor);
  // SetNamedSecurityInfoW for the DACL of a file or folder (flags: DACL_SECURITY_INFORMATION
  // with PROTECTED_ or UNPROTECTED_DACL_SECURITY_INFORMATION). The system's code.
  DWORD (*setDacl)(const std::wstring& path, SECURITY_INFORMATION flags, PACL dacl);
  // GetSecurityInfo for the owner and the DACL of an open file or folder (opened with
  // READ_CONTROL), as getDacl answers. The system's code.
  DWORD (*getHandleDacl)(HANDLE file, PACL* dacl, PSECURITY_DESCRIPTOR* descriptor);
  // Whether this process's user may count among the trustees: only where the token does not give
  // what it makes to the Administrators (Wine, no user-account control), so that nothing the user
  // runs is less mighty than the setup. An elevated token of a split pair gives what it makes to
  // the Administrators; the user's unelevated processes share the user's identity, and the user
  // is then one of the others.
  bool (*callingUserTrusted)();
  // CreateDirectoryW of one new folder with the descriptor. The system's code (ERROR_SUCCESS).
  DWORD (*createFolder)(const std::wstring& path, PSECURITY_DESCRIPTOR descriptor);
};
extern SecurityCalls SecurityServices;

// The list of a folder the setup makes for the installation: full control for the system and
// the administrators, read and run for users, handed down to everything inside, nothing taken
// from above.
extern const wchar_t* const InstallFolderSddl;

// Whether the list lets anyone but the administrators, the system, TrustedInstaller or a
// creator-owner entry write, delete or take over what it guards. A null list lets everyone.
bool LetsOthersChange(PACL dacl);

// Whether someone but the administrators, the system, TrustedInstaller (and the calling user where
// callingUserTrusted says so) could change the installation folder `path` or put a folder of
// theirs in its place: `path`, when it exists, is theirs or has an entry (one handed down
// included) that lets them change it; or an existing folder above it, up to the drive's root, is
// theirs or has an entry of its own that lets them delete or rename it or what it holds. A list
// that cannot be read counts as open. Adding a folder to a folder above does not count: the
// installation folder is made new (CreateInstallFolderNew), and a name someone else took first
// is checked as theirs.
bool OthersMayChangeInstallFolder(const std::wstring& path);

// Whether `owner` is one of the trustees: the Administrators, the system, TrustedInstaller, or
// the calling user where callingUserTrusted says so.
bool IsTrustedOwner(PSID owner);

// Why an installation folder is refused; each has its own text on the location page.
enum class FolderRefusal {
  kNone,          // the folder may be used
  kNotPlain,      // not a plain full path on a drive ("C:\..."): UNC, device, "..", "/", a stream
  kNameTaken,     // a file holds the name (or the name of a folder on the way)
  kReadOnly,      // the drive cannot be written
  kNoRights,      // the setup may not write there
  kNotWritable,   // writing failed otherwise (a full drive, a device error)
  kLinked,        // the folder or a folder on its way is a link (symbolic link, junction, mount point)
  kOpenToOthers,  // someone but the administrators could change or replace it (OthersMayChangeInstallFolder)
};

// The checks of an installation folder as the location page makes them, for any thread, once more
// just before the work starts (the folder may have changed since the page): `path` is plain, no
// folder on its way from the drive's root (the folder itself included) is a link or a file, and
// nobody but the administrators may change or replace it. A folder that does not exist yet
// passes when the folders above it do. No folder is made or written.
FolderRefusal CheckInstallFolder(const std::wstring& path);
// The first part of CheckInstallFolder: the path is plain and no folder on its way is a link or a
// file (kNone, kNotPlain, kLinked, kNameTaken). Reads attributes only.
FolderRefusal CheckInstallFolderWay(const std::wstring& path);

// The check of the installation folder opened by the caller (READ_CONTROL, never through a link:
// OpenFolderNoLink) through that handle: owned by the trustees and changed by nobody else.
FolderRefusal CheckOpenInstallFolder(HANDLE folder);

// The descriptor of a folder the setup makes for the installation: owner the Administrators,
// InstallFolderSddl.
extern const wchar_t* const InstallFolderDescriptor;

// Makes the installation folder `path` new with InstallFolderDescriptor, and the folders above it
// that are missing the same way. Nothing is made through a link: a name held by anything (a
// folder, a file, a link, one that leads nowhere) is taken. ERROR_SUCCESS when `path` was made
// here; ERROR_ALREADY_EXISTS when its name was taken (before or at that moment: what holds it is
// someone's and must pass CheckInstallFolder); else the system's code (ERROR_ACCESS_DENIED,
// ERROR_WRITE_PROTECT, ...). The caller checks the path once more afterwards: a folder above it
// that was taken meanwhile is not ours either.
DWORD CreateInstallFolderNew(const std::wstring& path);

// The refusal for a system error code met while making or writing a folder.
FolderRefusal RefusalForError(DWORD error);

// A file moved in from another folder keeps that folder's list: its own entries go and it takes
// what its new folder hands down, as a file made there would. The system's code.
DWORD InheritFolderSecurity(const std::wstring& path);

}  // namespace tandu
