#include "sysutil/held_folder.h"

#include <aclapi.h>

#include <vector>

#include "sysutil/file_paths.h"
#include "sysutil/system_paths.h"

namespace tandu {

namespace {

bool IsWellKnown(PSID sid, WELL_KNOWN_SID_TYPE type) { return ::IsWellKnownSid(sid, type) != FALSE; }

// The token's default owner and its user, as the system answers them.
bool TokenOwnerAndUser(std::vector<BYTE>& owner, std::vector<BYTE>& user) {
  win::Handle token;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.Put())) return false;
  for (auto [kind, buffer] : {std::pair{TokenOwner, &owner}, std::pair{TokenUser, &user}}) {
    DWORD size = 0;
    ::GetTokenInformation(token.Get(), kind, nullptr, 0, &size);
    buffer->resize(size);
    if (size == 0 || !::GetTokenInformation(token.Get(), kind, buffer->data(), size, &size)) return false;
  }
  return true;
}

}  // namespace

bool IsReparsePoint(HANDLE file) {
  FILE_ATTRIBUTE_TAG_INFO info{};
  if (!::GetFileInformationByHandleEx(file, FileAttributeTagInfo, &info, sizeof info)) return true;
  return (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool IsLinkedPath(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(ExcludeTrailingDelimiter(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool IsOwnedByAdministrators(HANDLE file) {
  PSID owner = nullptr;
  win::LocalMemory<PSECURITY_DESCRIPTOR> sd;
  if (::GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        sd.Put()) != ERROR_SUCCESS ||
      !owner) {
    return false;
  }
  if (IsWellKnown(owner, WinBuiltinAdministratorsSid) || IsWellKnown(owner, WinLocalSystemSid)) return true;
  std::vector<BYTE> tokenOwner, tokenUser;
  if (!TokenOwnerAndUser(tokenOwner, tokenUser)) return false;
  const PSID defaultOwner = reinterpret_cast<TOKEN_OWNER*>(tokenOwner.data())->Owner;
  const PSID user = reinterpret_cast<TOKEN_USER*>(tokenUser.data())->User.Sid;
  // An elevated token gives what it makes to the administrators: then nothing else is accepted.
  if (IsWellKnown(defaultOwner, WinBuiltinAdministratorsSid)) return false;
  return ::EqualSid(owner, user) || ::EqualSid(owner, defaultOwner);
}

DWORD HeldFolder::Create(const std::wstring& path) {
  Release();
  const std::wstring dir = ExcludeTrailingDelimiter(path);
  if (!CreateAdminOnlyDirectory(dir)) {
    const DWORD error = ::GetLastError();
    return PathExists(dir) ? ERROR_ALREADY_EXISTS : (error ? error : ERROR_PATH_NOT_FOUND);
  }
  // Not shared for deletion: while held, no process can rename or delete the folder, nor a
  // folder above it on the way to it. A link put in its place since it was made is opened
  // itself (never followed) and refused.
  win::Handle folder = win::OpenFileHandle(dir, FILE_LIST_DIRECTORY | DELETE | READ_CONTROL | SYNCHRONIZE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
  if (!folder) return ::GetLastError();
  const DWORD error = CheckOwnFolder(folder.Get(), dir);
  if (error != ERROR_SUCCESS) return error;  // not ours: left alone
  handle_ = std::move(folder);
  return ERROR_SUCCESS;
}

win::Handle HeldFolder::Duplicate() const {
  HANDLE copy = nullptr;
  if (!Held() || !::DuplicateHandle(::GetCurrentProcess(), handle_.Get(), ::GetCurrentProcess(), &copy, 0, FALSE,
                                    DUPLICATE_SAME_ACCESS)) {
    return {};
  }
  return win::Handle(copy);
}

DWORD CheckOwnFolder(HANDLE folder, const std::wstring& path) {
  // The handle tells on Windows; the name too, as Wine opens what a host link points to.
  if (IsReparsePoint(folder) || IsLinkedPath(path)) return ERROR_REPARSE_TAG_MISMATCH;
  return IsOwnedByAdministrators(folder) ? ERROR_SUCCESS : ERROR_INVALID_OWNER;
}

bool HeldFolder::RemoveAndRelease() {
  if (!Held()) return false;
  FILE_DISPOSITION_INFO disposition{TRUE};
  const bool marked =
      ::SetFileInformationByHandle(handle_.Get(), FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
  Release();  // the folder goes when this, its last handle, closes
  return marked;
}

win::Handle OpenFolderNoLink(const std::wstring& path, DWORD access) {
  const std::wstring dir = ExcludeTrailingDelimiter(path);
  win::Handle folder = win::OpenFileHandle(dir, access | FILE_LIST_DIRECTORY | FILE_TRAVERSE | SYNCHRONIZE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
                                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
  if (folder && (IsReparsePoint(folder.Get()) || IsLinkedPath(dir))) {
    ::SetLastError(ERROR_REPARSE_TAG_MISMATCH);
    return {};
  }
  return folder;
}

DWORD OpenFileLocked(const std::wstring& path, win::Handle& locked) {
  win::Handle file =
      win::OpenFileHandle(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
  if (!file) return ::GetLastError();
  if (IsReparsePoint(file.Get()) || IsLinkedPath(path)) return ERROR_REPARSE_TAG_MISMATCH;
  locked = std::move(file);
  return ERROR_SUCCESS;
}

}  // namespace tandu
