#include "sysutil/drives.h"

#include <windows.h>

#include <vector>

#include "sysutil/win_handles.h"

namespace tandu {

unsigned DriveTypeOfRoot(const std::wstring& ARoot) { return ::GetDriveTypeW(ARoot.c_str()); }

bool FreeBytesForUser(const std::wstring& ADir, uint64_t& ABytes) {
  ULARGE_INTEGER available{};
  if (!::GetDiskFreeSpaceExW(ADir.c_str(), &available, nullptr, nullptr)) return false;
  ABytes = available.QuadPart;
  return true;
}

namespace {

bool IsFolder(const std::wstring& APath) {
  const DWORD attributes = ::GetFileAttributesW(APath.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// One byte written to a new file in ADir, which goes again when it is closed.
bool WriteProbeFile(const std::wstring& ADir) {
  const std::wstring name = ADir + L"\\~tandu-probe-" + std::to_wstring(::GetCurrentProcessId()) + L".tmp";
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

bool FolderIsWritable(const std::wstring& ADir) {
  std::wstring dir = ADir;
  while (dir.size() > 3 && dir.back() == L'\\') dir.pop_back();
  if (dir.empty()) return false;
  // The missing folders, deepest first; a file in the way ends the search.
  std::vector<std::wstring> missing;
  for (std::wstring p = dir; !IsFolder(p);) {
    if (::GetFileAttributesW(p.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
    const size_t cut = p.find_last_of(L'\\');
    if (p.size() <= 3 || cut == std::wstring::npos || cut < 2) return false;  // nothing to start from
    missing.push_back(p);
    p = p.substr(0, cut == 2 ? 3 : cut);                    // "C:\" keeps its delimiter
  }
  std::vector<std::wstring> made;
  bool ok = true;
  for (auto it = missing.rbegin(); it != missing.rend() && ok; ++it) {
    ok = ::CreateDirectoryW(it->c_str(), nullptr) != FALSE;
    if (ok) made.push_back(*it);
  }
  if (ok) ok = WriteProbeFile(dir.size() == 3 ? dir.substr(0, 2) : dir);
  for (auto it = made.rbegin(); it != made.rend(); ++it) ::RemoveDirectoryW(it->c_str());
  return ok;
}

}  // namespace tandu
