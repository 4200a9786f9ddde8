#include "sysutil/drives.h"

#include <windows.h>

#include "sysutil/win_handles.h"

namespace tandu {

unsigned DriveTypeOfRoot(const std::wstring& root) { return ::GetDriveTypeW(root.c_str()); }

bool FreeBytesForUser(const std::wstring& dir, uint64_t& bytes) {
  ULARGE_INTEGER available{};
  if (!::GetDiskFreeSpaceExW(dir.c_str(), &available, nullptr, nullptr)) return false;
  bytes = available.QuadPart;
  return true;
}

namespace {

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Whether the volume of `dir` says it cannot be written.
bool OnReadOnlyVolume(const std::wstring& dir) {
  wchar_t root[MAX_PATH] = {};
  DWORD flags = 0;
  return ::GetVolumePathNameW(dir.c_str(), root, MAX_PATH) &&
         ::GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) &&
         (flags & FILE_READ_ONLY_VOLUME) != 0;
}

// One byte written to a new file in `dir`, which goes again when it is closed. ERROR_SUCCESS or
// the system's code.
DWORD WriteProbeFile(const std::wstring& dir) {
  const std::wstring name = dir + L"\\~tandu-probe-" + std::to_wstring(::GetCurrentProcessId()) + L".tmp";
  win::Handle file =
      win::OpenFileHandle(name, GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE);
  DWORD error = ERROR_SUCCESS;
  if (!file) {
    error = ::GetLastError();
  } else {
    DWORD written = 0;
    if (!::WriteFile(file.Get(), "x", 1, &written, nullptr) || written != 1 || !::FlushFileBuffers(file.Get())) {
      error = ::GetLastError();
      if (error == ERROR_SUCCESS) error = ERROR_WRITE_FAULT;
    }
    file.Reset();
    ::DeleteFileW(name.c_str());  // in case the system kept it
  }
  if (error != ERROR_SUCCESS && error != ERROR_WRITE_PROTECT && OnReadOnlyVolume(dir)) error = ERROR_WRITE_PROTECT;
  return error;
}

}  // namespace

bool FolderIsWritable(const std::wstring& folder) { return FolderWriteError(folder) == ERROR_SUCCESS; }

DWORD FolderWriteError(const std::wstring& folder) {
  std::wstring dir = folder;
  while (dir.size() > 3 && dir.back() == L'\\') dir.pop_back();
  if (dir.empty()) return ERROR_PATH_NOT_FOUND;
  // The deepest folder that exists; a file in the way ends the search. No missing folder is made
  // to try: another user could enter one while it stands, and so keep it with the list it
  // inherited for the installation to take.
  while (!IsFolder(dir)) {
    if (::GetFileAttributesW(dir.c_str()) != INVALID_FILE_ATTRIBUTES) return ERROR_DIRECTORY;  // a file
    const size_t cut = dir.find_last_of(L'\\');
    if (dir.size() <= 3 || cut == std::wstring::npos || cut < 2) return ERROR_PATH_NOT_FOUND;  // nothing to start from
    dir = dir.substr(0, cut == 2 ? 3 : cut);  // "C:\" keeps its delimiter
  }
  return WriteProbeFile(dir.size() == 3 ? dir.substr(0, 2) : dir);
}

}  // namespace tandu
