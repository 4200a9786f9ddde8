// The access lists of what the elevated setup puts in place: a folder it makes for the
// installation, and a file it moves in from its own folder. Callable from any thread; the calls
// below are replaced only by tests (Wine keeps no access lists), while no other thread runs.
#pragma once

#include <windows.h>

#include <string>

namespace tandu {

// The two system calls the helpers below make.
struct SecurityCalls {
  // GetNamedSecurityInfoW for the DACL of a file or folder; *descriptor takes the LocalAlloc'd
  // block that *dacl points into. The system's code.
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
bool LetsOthersChange(PACL ADacl);

// Creates APath and every missing folder above it. Each folder made here whose inherited list
// lets others change it gets InstallFolderSddl instead (one that inherits a list of only the
// administrators and the system keeps it). True when the folder exists afterwards and every list
// that was needed was applied.
bool CreateInstallFolder(const std::wstring& APath);

// A file moved in from another folder keeps that folder's list: its own entries go and it takes
// what its new folder hands down, as a file made there would. The system's code.
DWORD InheritFolderSecurity(const std::wstring& APath);

}  // namespace tandu
