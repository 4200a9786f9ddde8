// The access lists of what the elevated setup puts in place: a folder it makes for the
// installation, and a file it moves in from its own folder. Callable from any thread; the calls
// below are replaced only by tests (Wine keeps no access lists), while no other thread runs.
#pragma once

#include <windows.h>

#include <string>

namespace tandu {

// The two system calls the helpers below make.
struct SecurityCalls {
  // GetNamedSecurityInfoW for the owner and the DACL of a file or folder; *descriptor takes the
  // LocalAlloc'd block that *dacl points into. The system's code.
  DWORD (*getDacl)(const std::wstring& path, PACL* dacl, PSECURITY_DESCRIPTOR* descriptor);
  // SetNamedSecurityInfoW for the DACL of a file or folder (flags: DACL_SECURITY_INFORMATION
  // with PROTECTED_ or UNPROTECTED_DACL_SECURITY_INFORMATION). The system's code.
  DWORD (*setDacl)(const std::wstring& path, SECURITY_INFORMATION flags, PACL dacl);
};
extern SecurityCalls SecurityServices;

// The list of a folder the setup makes for the installation: full control for the system and
// the administrators, read and run for users, handed down to everything inside, nothing taken
// from above.
extern const wchar_t* const InstallFolderSddl;

// Whether the list lets anyone but the administrators, the system, TrustedInstaller or a
// creator-owner entry write, delete or take over what it guards. A null list lets everyone.
bool LetsOthersChange(PACL dacl);

// Whether someone but the administrators, the system, TrustedInstaller and the calling user could
// change the installation folder `path` or put a folder of theirs in its place: `path`, when it
// exists, is theirs or has an entry (one handed down included) that lets them change it; or an
// existing folder above it, up to the drive's root, is theirs or has an entry of its own that lets
// them delete or rename it or what it holds. A list that cannot be read counts as open.
bool OthersMayChangeInstallFolder(const std::wstring& path);

// Creates `path` and every missing folder above it. Each folder made here whose inherited list
// lets others change it gets InstallFolderSddl instead (one that inherits a list of only the
// administrators and the system keeps it), and so does `path` when it exists already; folders
// above it that exist are left as they are. True when the folder exists afterwards and every
// list that was needed was applied.
bool CreateInstallFolder(const std::wstring& path);

// A file moved in from another folder keeps that folder's list: its own entries go and it takes
// what its new folder hands down, as a file made there would. The system's code.
DWORD InheritFolderSecurity(const std::wstring& path);

}  // namespace tandu
