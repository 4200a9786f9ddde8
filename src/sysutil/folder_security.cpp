#include "sysutil/folder_security.h"

#include <aclapi.h>
#include <sddl.h>

#include <vector>

#include "sysutil/file_paths.h"
#include "sysutil/win_handles.h"

namespace tandu {

namespace {

DWORD SystemGetDacl(const std::wstring& path, PACL* dacl, PSECURITY_DESCRIPTOR* descriptor) {
  return ::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                 nullptr, nullptr, dacl, nullptr, descriptor);
}

DWORD SystemSetDacl(const std::wstring& path, SECURITY_INFORMATION flags, PACL dacl) {
  return ::SetNamedSecurityInfoW(const_cast<wchar_t*>(path.c_str()), SE_FILE_OBJECT, flags, nullptr, nullptr, dacl,
                                 nullptr);
}

// Rights that change what a folder or file holds or who may: data, deletion, the list, the owner.
constexpr ACCESS_MASK kChangeRights = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | DELETE | FILE_DELETE_CHILD |
                                      WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

// Rights that let someone take a folder away from where it is, or what it holds: delete or rename
// it or its entries, or give themselves that right.
constexpr ACCESS_MASK kReplaceRights = DELETE | FILE_DELETE_CHILD | WRITE_DAC | WRITE_OWNER | GENERIC_ALL;

const wchar_t kTrustedInstaller[] = L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

bool IsTrustee(PSID sid) {
  if (::IsWellKnownSid(sid, WinBuiltinAdministratorsSid) || ::IsWellKnownSid(sid, WinLocalSystemSid) ||
      ::IsWellKnownSid(sid, WinCreatorOwnerSid)) {
    return true;
  }
  win::LocalMemory<wchar_t*> text;
  if (!::ConvertSidToStringSidW(sid, text.Put())) return false;
  return wcscmp(text.Get(), kTrustedInstaller) == 0;
}

// The calling process's user: the administrator who runs the setup.
class CallingUser {
 public:
  CallingUser() {
    win::Handle token;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.Put())) return;
    DWORD size = 0;
    if (::GetTokenInformation(token.Get(), TokenUser, buffer_, sizeof buffer_, &size)) {
      sid_ = reinterpret_cast<TOKEN_USER*>(buffer_)->User.Sid;
    }
  }
  bool Is(PSID sid) const { return sid_ && ::EqualSid(sid, sid_); }

 private:
  alignas(TOKEN_USER) BYTE buffer_[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE]{};
  PSID sid_ = nullptr;
};

// Whether an entry of the list lets anyone but the trustees (and the calling user, when given)
// have any of `rights`; with `ownOnly`, entries that only hand rights down do not count. A null
// list lets everyone.
bool GrantsOthers(PACL dacl, ACCESS_MASK rights, bool ownOnly, const CallingUser* user) {
  if (!dacl) return true;
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!::GetAce(dacl, i, &ace)) return true;
    const auto* header = static_cast<const ACE_HEADER*>(ace);
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;  // a denial takes nothing away from us
    if (ownOnly && (header->AceFlags & INHERIT_ONLY_ACE) != 0) continue;
    const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
    PSID sid = const_cast<DWORD*>(&allowed->SidStart);
    if ((allowed->Mask & rights) != 0 && !IsTrustee(sid) && !(user && user->Is(sid))) return true;
  }
  return false;
}

// Whether the folder's owner is someone but the trustees and the calling user (an owner may
// always change the list), or its list lets such a one have any of `rights`. A folder whose
// list cannot be read counts as open.
bool FolderOpenToOthers(const std::wstring& dir, ACCESS_MASK rights, bool ownOnly, const CallingUser& user) {
  PACL dacl = nullptr;
  win::LocalMemory<PSECURITY_DESCRIPTOR> descriptor;
  if (SecurityServices.getDacl(dir, &dacl, descriptor.Put()) != ERROR_SUCCESS) return true;
  PSID owner = nullptr;
  BOOL defaulted = FALSE;
  if (::GetSecurityDescriptorOwner(descriptor.Get(), &owner, &defaulted) && owner && !IsTrustee(owner) &&
      !user.Is(owner)) {
    return true;
  }
  return GrantsOthers(dacl, rights, ownOnly, &user);
}

// The folders of `path` that do not exist yet, the outermost last.
std::vector<std::wstring> MissingFolders(const std::wstring& path) {
  std::vector<std::wstring> missing;
  for (std::wstring dir = ExcludeTrailingDelimiter(path); !dir.empty() && !DirectoryExists(dir);) {
    missing.push_back(dir);
    const std::wstring parent = ExcludeTrailingDelimiter(FolderPart(dir));
    if (parent == dir || parent.empty() || parent.back() == L':') break;
    dir = parent;
  }
  return missing;
}

bool ProtectFolder(const std::wstring& dir) {
  PACL inherited = nullptr;
  win::LocalMemory<PSECURITY_DESCRIPTOR> current;
  if (SecurityServices.getDacl(dir, &inherited, current.Put()) == ERROR_SUCCESS && !LetsOthersChange(inherited)) {
    return true;
  }
  win::LocalMemory<PSECURITY_DESCRIPTOR> wanted;
  PACL dacl = nullptr;
  BOOL present = FALSE, defaulted = FALSE;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(InstallFolderSddl, SDDL_REVISION_1, wanted.Put(),
                                                              nullptr)) {
    return false;
  }
  if (!::GetSecurityDescriptorDacl(wanted.Get(), &present, &dacl, &defaulted) || !present) return false;
  return SecurityServices.setDacl(dir, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, dacl) ==
         ERROR_SUCCESS;
}

}  // namespace

SecurityCalls SecurityServices{SystemGetDacl, SystemSetDacl};

const wchar_t* const InstallFolderSddl = L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";

bool LetsOthersChange(PACL dacl) { return GrantsOthers(dacl, kChangeRights, false, nullptr); }

bool OthersMayChangeInstallFolder(const std::wstring& path) {
  const CallingUser user;
  const std::wstring dir = ExcludeTrailingDelimiter(path);
  if (DirectoryExists(dir) && FolderOpenToOthers(dir, kChangeRights, false, user)) return true;
  // Each folder above, up to the drive's root: whoever may rename one could put another folder
  // of that name, and their own installation folder in it, in its place. A root has no name to
  // take: deleting it is no right there.
  for (std::wstring above = dir;;) {
    const std::wstring parent = FolderPart(above);
    if (parent.empty() || parent.size() >= above.size()) break;
    const bool root = parent.size() <= 3;
    above = root ? parent : ExcludeTrailingDelimiter(parent);
    const ACCESS_MASK rights = root ? kReplaceRights & ~DELETE : kReplaceRights;
    if (DirectoryExists(above) && FolderOpenToOthers(above, rights, true, user)) return true;
  }
  return false;
}

bool CreateInstallFolder(const std::wstring& path) {
  const std::vector<std::wstring> missing = MissingFolders(path);
  // One that is there already (an earlier installation's, or one made since the folder was
  // chosen) gets the list as well; the folders above it are not ours.
  bool ok = !missing.empty() || ProtectFolder(ExcludeTrailingDelimiter(path));
  for (auto dir = missing.rbegin(); dir != missing.rend(); ++dir) {
    if (!::CreateDirectoryW(dir->c_str(), nullptr)) {
      if (!DirectoryExists(*dir)) return false;
      continue;  // made by someone else meanwhile: not ours to change
    }
    ok = ProtectFolder(*dir) && ok;
  }
  return DirectoryExists(path) && ok;
}

DWORD InheritFolderSecurity(const std::wstring& path) {
  ACL empty;
  if (!::InitializeAcl(&empty, sizeof empty, ACL_REVISION)) return ::GetLastError();
  return SecurityServices.setDacl(path, DACL_SECURITY_INFORMATION | UNPROTECTED_DACL_SECURITY_INFORMATION, &empty);
}

}  // namespace tandu
