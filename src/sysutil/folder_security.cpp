#include "sysutil/folder_security.h"

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <cwctype>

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

DWORD SystemGetHandleDacl(HANDLE file, PACL* dacl, PSECURITY_DESCRIPTOR* descriptor) {
  return ::GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, nullptr,
                           nullptr, dacl, nullptr, descriptor);
}

DWORD SystemCreateFolder(const std::wstring& path, PSECURITY_DESCRIPTOR descriptor) {
  SECURITY_ATTRIBUTES sa{sizeof sa, descriptor, FALSE};
  return ::CreateDirectoryW(path.c_str(), &sa) ? ERROR_SUCCESS : ::GetLastError();
}

bool SystemCallingUserTrusted() {
  win::Handle token;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.Put())) return false;
  alignas(TOKEN_OWNER) BYTE owner[sizeof(TOKEN_OWNER) + SECURITY_MAX_SID_SIZE]{};
  DWORD size = 0;
  if (!::GetTokenInformation(token.Get(), TokenOwner, owner, sizeof owner, &size)) return false;
  // An elevated token gives what it makes to the Administrators: its user's unelevated programs
  // are not as mighty as it is.
  return !::IsWellKnownSid(reinterpret_cast<TOKEN_OWNER*>(owner)->Owner, WinBuiltinAdministratorsSid);
}

// Rights that change what a folder or file holds or who may: data, deletion, the list, the owner.
constexpr ACCESS_MASK kChangeRights = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | DELETE | FILE_DELETE_CHILD |
                                      WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

// Rights that let someone take a folder away from where it is, or what it holds: delete or rename
// it or its entries, or give themselves that right.
constexpr ACCESS_MASK kReplaceRights = DELETE | FILE_DELETE_CHILD | WRITE_DAC | WRITE_OWNER | GENERIC_ALL;

// Compared as text because the IsWellKnownSid checks below do not cover this service account.
const wchar_t kTrustedInstaller[] = L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

bool IsTrustee(PSID sid) {
  if (::IsWellKnownSid(sid, WinBuiltinAdministratorsSid) || ::IsWellKnownSid(sid, WinLocalSystemSid) ||
      ::IsWellKnownSid(sid, WinCreatorOwnerSid)) {
    return true;
  }
  win::LocalMemory<wchar_t*> text;
  // An account that cannot be turned into text counts as an outsider.
  if (!::ConvertSidToStringSidW(sid, text.Put())) return false;
  return wcscmp(text.Get(), kTrustedInstaller) == 0;
}

// The calling process's user, where it counts among the trustees (callingUserTrusted); else
// nobody.
class CallingUser {
 public:
  CallingUser() {
    if (!SecurityServices.callingUserTrusted()) return;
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
bool DescriptorOpenToOthers(PSECURITY_DESCRIPTOR descriptor, PACL dacl, ACCESS_MASK rights, bool ownOnly,
                            const CallingUser& user) {
  PSID owner = nullptr;
  BOOL defaulted = FALSE;
  if (!descriptor || !::GetSecurityDescriptorOwner(descriptor, &owner, &defaulted)) return true;
  if (owner && !IsTrustee(owner) && !user.Is(owner)) return true;
  return GrantsOthers(dacl, rights, ownOnly, &user);
}

bool FolderOpenToOthers(const std::wstring& dir, ACCESS_MASK rights, bool ownOnly, const CallingUser& user) {
  PACL dacl = nullptr;
  win::LocalMemory<PSECURITY_DESCRIPTOR> descriptor;
  if (SecurityServices.getDacl(dir, &dacl, descriptor.Put()) != ERROR_SUCCESS) return true;
  return DescriptorOpenToOthers(descriptor.Get(), dacl, rights, ownOnly, user);
}

// Whether `dir` is "X:\" followed by names: no UNC or device form, no "/" , no empty, "." or ".."
// element, no stream, no element the system would shorten (trailing dots or spaces): each names
// one folder on the way, as it is written.
bool IsPlainDrivePath(const std::wstring& dir) {
  if (dir.size() < 3 || !iswalpha(dir[0]) || dir[1] != L':' || dir[2] != L'\\') return false;
  if (dir.find_first_of(L"/:*?\"<>|", 2) != std::wstring::npos) return false;
  size_t start = 3;
  while (start < dir.size()) {
    const size_t end = std::min(dir.find(L'\\', start), dir.size());
    const std::wstring name = dir.substr(start, end - start);
    if (name.empty() || name == L"." || name == L".." || name.back() == L'.' || name.back() == L' ') return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

SecurityCalls SecurityServices{SystemGetDacl, SystemSetDacl, SystemGetHandleDacl, SystemCallingUserTrusted,
                               SystemCreateFolder};

const wchar_t* const InstallFolderSddl = L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";
const wchar_t* const InstallFolderDescriptor = L"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";

bool IsTrustedOwner(PSID owner) {
  if (!owner || ::IsWellKnownSid(owner, WinCreatorOwnerSid)) return false;
  const CallingUser user;
  return IsTrustee(owner) || user.Is(owner);
}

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

FolderRefusal CheckInstallFolder(const std::wstring& path) {
  const FolderRefusal way = CheckInstallFolderWay(path);
  if (way != FolderRefusal::kNone) return way;
  return OthersMayChangeInstallFolder(path) ? FolderRefusal::kOpenToOthers : FolderRefusal::kNone;
}

FolderRefusal CheckInstallFolderWay(const std::wstring& path) {
  const std::wstring dir = ExcludeTrailingDelimiter(path);
  if (!IsPlainDrivePath(dir)) return FolderRefusal::kNotPlain;
  // Each folder on the way as its parent lists it, the drive's root excluded: the first missing
  // one ends the walk (nothing below it exists).
  for (size_t end = dir.find(L'\\', 3);; end = dir.find(L'\\', end + 1)) {
    const std::wstring element = dir.substr(0, end);
    const DWORD attributes = ::GetFileAttributesW(element.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) break;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return FolderRefusal::kLinked;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return FolderRefusal::kNameTaken;
    if (end == std::wstring::npos) break;
  }
  return FolderRefusal::kNone;
}

FolderRefusal CheckOpenInstallFolder(HANDLE folder) {
  PACL dacl = nullptr;
  win::LocalMemory<PSECURITY_DESCRIPTOR> descriptor;
  if (SecurityServices.getHandleDacl(folder, &dacl, descriptor.Put()) != ERROR_SUCCESS) {
    return FolderRefusal::kOpenToOthers;
  }
  const CallingUser user;
  return DescriptorOpenToOthers(descriptor.Get(), dacl, kChangeRights, false, user) ? FolderRefusal::kOpenToOthers
                                                                                    : FolderRefusal::kNone;
}

DWORD CreateInstallFolderNew(const std::wstring& path) {
  win::LocalMemory<PSECURITY_DESCRIPTOR> sd;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(InstallFolderDescriptor, SDDL_REVISION_1, sd.Put(),
                                                              nullptr)) {
    return ::GetLastError();
  }
  const std::wstring dir = ExcludeTrailingDelimiter(path);
  // The folders that are missing, outermost first: each made new, so a name taken meanwhile (by
  // a link too) ends it before anything is made through it. Those that exist were checked by the
  // caller, and nobody else may rename them.
  bool missing = false;
  for (size_t end = dir.find(L'\\', 3);; end = dir.find(L'\\', end + 1)) {
    const std::wstring element = dir.substr(0, end);
    missing = missing || ::GetFileAttributesW(element.c_str()) == INVALID_FILE_ATTRIBUTES;
    if (end == std::wstring::npos) {
      // Never opens what holds the name: a link there (one that leads nowhere too) makes it taken.
      return missing ? SecurityServices.createFolder(element, sd.Get()) : ERROR_ALREADY_EXISTS;
    }
    if (missing) {
      const DWORD error = SecurityServices.createFolder(element, sd.Get());
      if (error != ERROR_SUCCESS) return error;
    }
  }
}

FolderRefusal RefusalForError(DWORD error) {
  switch (error) {
    case ERROR_SUCCESS: return FolderRefusal::kNone;
    case ERROR_WRITE_PROTECT: return FolderRefusal::kReadOnly;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD: return FolderRefusal::kNoRights;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
    case ERROR_DIRECTORY: return FolderRefusal::kNameTaken;
    case ERROR_REPARSE_TAG_MISMATCH: return FolderRefusal::kLinked;
    default: return FolderRefusal::kNotWritable;
  }
}

DWORD InheritFolderSecurity(const std::wstring& path) {
  ACL empty;
  if (!::InitializeAcl(&empty, sizeof empty, ACL_REVISION)) return ::GetLastError();
  return SecurityServices.setDacl(path, DACL_SECURITY_INFORMATION | UNPROTECTED_DACL_SECURITY_INFORMATION, &empty);
}

}  // namespace tandu
