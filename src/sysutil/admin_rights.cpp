#include "sysutil/admin_rights.h"

#include <shellapi.h>

#include <atomic>
#include <vector>

#include "sysutil/failure_boundary.h"
#include "sysutil/system_paths.h"
#include "sysutil/win_handles.h"

namespace tandu {

namespace {

// Libraries and entries are resolved once and kept for the life of the process.
HMODULE CachedLibrary(const wchar_t* name, std::atomic<HMODULE>& cache) {
  // Two threads may both find the cache empty and load the library. Both get the same module
  // handle, so it does not matter whose store comes last. A failed load is not cached.
  HMODULE m = cache.load();
  if (!m) {
    // System libraries, by name from the System folder only.
    m = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (m) cache.store(m);
  }
  return m;
}

std::atomic<HMODULE> g_shell32{nullptr};
std::atomic<HMODULE> g_advapi32{nullptr};

template <typename Fn>
Fn LookUpOnce(std::atomic<Fn>& entry, std::atomic<long>& lookups, const wchar_t* library,
              std::atomic<HMODULE>& libraryCache, const char* name) {
  if (lookups.load() == 0) {
    if (HMODULE m = CachedLibrary(library, libraryCache)) {
      entry.store(win::Proc<Fn>(m, name));
    }
    ++lookups;  // interlocked: a missing function is not looked up again
  }
  return entry.load();
}

admin_detail::AdminCheckFunctions SystemFunctions() {
  using namespace admin_detail;
  static std::atomic<IsUserAnAdminFn> isUserAnAdmin{nullptr};
  static std::atomic<SHTestTokenMembershipFn> shTest{nullptr};
  static std::atomic<CheckTokenMembershipFn> checkToken{nullptr};
  static std::atomic<long> lookups1{0}, lookups2{0}, lookups3{0};

  AdminCheckFunctions fns;
  fns.isUserAnAdmin = LookUpOnce(isUserAnAdmin, lookups1, L"shell32.dll", g_shell32, "IsUserAnAdmin");
  if (!fns.isUserAnAdmin) {
    fns.shTestTokenMembership = LookUpOnce(shTest, lookups2, L"shell32.dll", g_shell32, "SHTestTokenMembership");
    if (!fns.shTestTokenMembership) {
      fns.checkTokenMembership = LookUpOnce(checkToken, lookups3, L"advapi32.dll", g_advapi32, "CheckTokenMembership");
    }
  }
  return fns;
}

// The token to test: the given one, else the thread's, else a duplicate of the process token.
bool AcquireToken(HANDLE given, win::Handle& owned, HANDLE& token) {
  // A given token stays the caller's: owned is left empty, so nothing here closes it. In the other
  // cases token is only a view of owned and is valid as long as owned lives.
  if (given) {
    token = given;
    return true;
  }
  if (OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE, owned.Put())) {
    token = owned.Get();
    return true;
  }
  // ERROR_NO_TOKEN means that the thread is not impersonating anyone, and only then does the
  // process token apply. After another error, falling back to it could give the answer for a
  // different user than the one the thread acts for.
  if (GetLastError() != ERROR_NO_TOKEN) return false;
  win::Handle processToken;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, processToken.Put())) return false;
  // AccessCheck accepts only impersonation tokens, while a process has a primary one, hence the
  // duplicate. The process token must be opened with TOKEN_DUPLICATE for this.
  if (!DuplicateToken(processToken.Get(), SecurityImpersonation, owned.Put())) return false;
  token = owned.Get();
  return true;
}

// The return value says whether the test could be made, isMember what it found; callers need both.
bool TokenMembership(const admin_detail::AdminCheckFunctions& fns, HANDLE token, PSID sid, BOOL& isMember) {
  if (fns.checkTokenMembership) return fns.checkTokenMembership(token, sid, &isMember) != FALSE;
  return admin_detail::AccessCheckMembership(token, sid, isMember);
}

// Builds the SID of a built-in group from its number. For DOMAIN_ALIAS_RID_ADMINS, which is 544,
// the two sub-authorities 32 and 544 give S-1-5-32-544, the Administrators group on every Windows
// system in any language.
bool MembershipByRid(const admin_detail::AdminCheckFunctions& fns, ULONG rid) {
  if (fns.shTestTokenMembership) return fns.shTestTokenMembership(nullptr, rid) != FALSE;
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  win::Sid sid;
  if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, rid, 0, 0, 0, 0, 0, 0, sid.Put())) return false;
  BOOL isMember = FALSE;
  // A test that could not be made counts as "not a member".
  if (!TokenMembership(fns, nullptr, sid.Get(), isMember)) isMember = FALSE;
  return isMember != FALSE;
}

}  // namespace

namespace admin_detail {

// Finds membership indirectly: the descriptor grants one access bit to sid alone, and the token is
// asked for that bit. An allow entry does not match a group that the token carries for denying
// only, so an administrator running unelevated under UAC is not counted as a member.
bool AccessCheckMembership(HANDLE token, PSID sid, BOOL& isMember) {
  isMember = FALSE;
  win::Handle owned;
  HANDLE useToken = nullptr;
  if (!AcquireToken(token, owned, useToken)) return false;

  // One block: the absolute descriptor, then the access list right after it.
  constexpr DWORD kDescriptorSize = 20;
  // For a SID with two sub-authorities, 16 bytes long, length is 16 * 3 + 40 = 88 and aclSize 68.
  // The list needs 32 of these: 8 for its header and 24 for the single entry with its SID. The
  // block is 88 bytes plus the descriptor, so the list fits behind it.
  const DWORD length = GetLengthSid(sid) * 3 + 40;
  std::vector<BYTE> block(std::max<DWORD>(length, kDescriptorSize + sizeof(ACL)) + sizeof(SECURITY_DESCRIPTOR));
  auto* sd = reinterpret_cast<PSECURITY_DESCRIPTOR>(block.data());
  auto* acl = reinterpret_cast<PACL>(block.data() + sizeof(SECURITY_DESCRIPTOR));
  const DWORD aclSize = length - kDescriptorSize;
  // AccessCheck rejects a descriptor without owner and group, so sid is entered as both. The
  // descriptor holds pointers to sid and acl, not copies; both must live until the check is done.
  if (!InitializeSecurityDescriptor(sd, SECURITY_DESCRIPTOR_REVISION) || !SetSecurityDescriptorOwner(sd, sid, FALSE) ||
      !SetSecurityDescriptorGroup(sd, sid, FALSE) || !InitializeAcl(acl, aclSize, ACL_REVISION) ||
      !AddAccessAllowedAce(acl, ACL_REVISION, 1, sid) || !SetSecurityDescriptorDacl(sd, TRUE, acl, FALSE)) {
    return false;
  }

  // The mapping is a required argument, but the requested access 1 is a specific right and not a
  // generic one, so it is not translated.
  GENERIC_MAPPING mapping{STANDARD_RIGHTS_READ, STANDARD_RIGHTS_WRITE, STANDARD_RIGHTS_EXECUTE, STANDARD_RIGHTS_ALL};
  alignas(PRIVILEGE_SET) BYTE privileges[56] = {};
  DWORD privilegesSize = sizeof privileges;
  DWORD granted = 0;
  BOOL status = FALSE;
  // A false return means that the check itself failed. A refused access is a successful call with
  // status FALSE, and it ends below as true with isMember FALSE.
  if (!AccessCheck(sd, useToken, 1, &mapping, reinterpret_cast<PPRIVILEGE_SET>(privileges), &privilegesSize, &granted,
                   &status)) {
    return false;
  }
  isMember = status && granted == 1;
  return true;
}

// The chain itself over the given functions.
static bool IsUserAdminWith(const AdminCheckFunctions& fns) {
  // When the shell's function exists its answer is final: a "no" does not lead on to the other
  // ways.
  if (fns.isUserAnAdmin) return fns.isUserAnAdmin() != FALSE;
  return MembershipByRid(fns, DOMAIN_ALIAS_RID_ADMINS);
}

}  // namespace admin_detail

// IsUserAdmin calls through this pointer every time, so a replacement takes effect with the next
// call; the caching sits inside SystemFunctions and is not involved then.
AdminCheckCalls AdminCheckServices{SystemFunctions};

bool IsUserAdmin() {
  return AtGuardedStep(false, [&]() -> bool { return admin_detail::IsUserAdminWith(AdminCheckServices.functions()); });
}

bool RelaunchElevated(const std::wstring& exePath, const std::wstring& params, int showCmd) {
  return AtGuardedStep(false, [&]() -> bool {
    // The file by its full path: a bare name would let the shell's search find another program.
    const std::wstring& file = exePath;
    // Kept in a variable because info stores bare pointers: the folder string must live until
    // ShellExecuteExW has returned.
    const std::wstring dir = FolderPart(exePath);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.lpVerb = L"runas";
    info.lpFile = file.c_str();
    info.lpParameters = params.c_str();
    info.lpDirectory = dir.c_str();
    info.nShow = showCmd;
    // fMask stays 0, so no process handle is asked for and there is none to close. If the user
    // declines the consent prompt, the call fails and the result is false.
    return ShellExecuteExW(&info) != FALSE;
  });
}

}  // namespace tandu
