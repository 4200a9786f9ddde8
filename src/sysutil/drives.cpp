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

// One byte written to a new file in `dir`, which goes again when it is closed.
bool WriteProbeFile(const std::wstring& dir) {
  const std::wstring name = dir + L"\\~tandu-probe-" + std::to_wstring(::GetCurrentProcessId()) + L".tmp";
  win::Handle file =
      win::OpenFileHandle(name, GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE);
  if (!file) return false;
  DWORD written = 0;
  const bool ok = ::WriteFile(file.Get(), "x", 1, &written, nullptr) && written == 1 && ::FlushFileBuffers(file.Get());
  file.Reset();
  ::DeleteFileW(name.c_str());  // in case the system kept it
  return ok;
}

}  // namespace

bool FolderIsWritable(const std::wstring& folder) {
  std::wstring dir = folder;
  while (dir.size() > 3 && dir.back() == L'\\') dir.pop_back();
  if (dir.empty()) return false;
  // The deepest folder that exists; a file in the way ends the search. No missing folder is made
  // to try: another user could enter one while it stands, and so keep it with the list it
  // inherited for the installation to take.
  while (!IsFolder(dir)) {
    if (::GetFileAttributesW(dir.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
    const size_t cut = dir.find_last_of(L'\\');
    if (dir.size() <= 3 || cut == std::wstring::npos || cut < 2) return false;  // nothing to start from
    dir = dir.substr(0, cut == 2 ? 3 : cut);                                    // "C:\" keeps its delimiter
  }
  return WriteProbeFile(dir.size() == 3 ? dir.substr(0, 2) : dir);
}

}  // namespace tandu
