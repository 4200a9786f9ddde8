// Whether the current user is an administrator, and the elevated relaunch.
#pragma once

#include <windows.h>

#include <string>

namespace tandu {

// True when the user runs with administrator rights. Asks the shell's IsUserAnAdmin; without it
// SHTestTokenMembership; without that CheckTokenMembership; without any of them an access check
// of a descriptor that grants access to the Administrators group only. Every failure answers
// false. The three functions are looked up once per process.
bool IsUserAdmin();

// Starts the executable again through the shell's "runas" verb (the consent prompt) without
// waiting. True when the shell accepted the request.
bool RelaunchElevated(const std::wstring& exePath, const std::wstring& params, int showCmd);

namespace admin_detail {

// The three functions the check chooses from; null when the system lacks one.
using IsUserAnAdminFn = BOOL(WINAPI*)();
using SHTestTokenMembershipFn = BOOL(WINAPI*)(HANDLE, ULONG);
using CheckTokenMembershipFn = BOOL(WINAPI*)(HANDLE, PSID, PBOOL);

struct AdminCheckFunctions {
  IsUserAnAdminFn isUserAnAdmin = nullptr;
  SHTestTokenMembershipFn shTestTokenMembership = nullptr;
  CheckTokenMembershipFn checkTokenMembership = nullptr;
};

// The last fall-back: an access check against the token for a descriptor allowing only sid.
// token null: the thread's token, else a duplicate of the process token.
bool AccessCheckMembership(HANDLE token, PSID sid, BOOL& isMember);

}  // namespace admin_detail

// What IsUserAdmin asks for the three functions: by default the system's, looked up once. Tests
// replace it (test::SavedGlobals restores it) to choose which ones exist.
struct AdminCheckCalls {
  admin_detail::AdminCheckFunctions (*functions)();
};
extern AdminCheckCalls AdminCheckServices;

}  // namespace tandu
