/*
 * Asks Windows for its folders and creates folders together with their missing parents. The
 * queries with a fixed buffer zero it first and ignore the call's result, so a buffer left
 * untouched reads as an empty string. Both creating functions work on the path without its
 * trailing delimiter and make the parents through ForceDirectories.
 */
#include "sysutil/system_paths.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
#include <shlobj.h>

#include "sysutil/win_handles.h"

namespace tandu {

namespace {

constexpr DWORD kPathBuffer = MAX_PATH;

std::wstring CutAtNul(const wchar_t* buf) { return std::wstring(buf); }

}  // namespace

std::wstring GetSpecialFolder(int csidl) {
  wchar_t buf[kPathBuffer] = {};
  SHGetSpecialFolderPathW(nullptr, buf, csidl, TRUE);  // the result is not examined: "" means none
  return CutAtNul(buf);
}

std::wstring GetWindowsDir() {
  wchar_t buf[kPathBuffer] = {};
  GetWindowsDirectoryW(buf, kPathBuffer);
  return CutAtNul(buf);
}

std::wstring GetSystemDir() {
  wchar_t buf[kPathBuffer] = {};
  GetSystemDirectoryW(buf, kPathBuffer);
  return CutAtNul(buf);
}

std::wstring GetTempPathDir() {
  wchar_t buf[kPathBuffer + 1] = {};
  GetTempPathW(kPathBuffer, buf);
  return CutAtNul(buf);
}

std::wstring GetSystemTempDir() { return IncludeTrailingDelimiter(GetWindowsDir()) + L"Temp\\"; }

std::wstring OwnExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A path that was cut short gives n equal to the buffer size, so the buffer doubles (260, 520,
    // ...) until n is smaller. A failed call gives 0 and ends the loop with an empty path.
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

bool ForceDirectories(const std::wstring& path) {
  std::wstring dir = ExcludeTrailingDelimiter(path);
  if (dir.empty()) return false;
  if (DirectoryExists(dir)) return true;
  std::wstring parent = ExcludeTrailingDelimiter(FolderPart(dir));
  // Recursion stops at a drive such as C:, which cannot be created, and where the path has no
  // parent other than itself.
  if (!parent.empty() && parent != dir && parent.back() != L':' && !ForceDirectories(parent)) return false;
  // The second check covers a folder that someone else created after the test above.
  return CreateDirectoryW(dir.c_str(), nullptr) || DirectoryExists(dir);
}

bool CreateAdminOnlyDirectory(const std::wstring& path) {
  std::wstring dir = ExcludeTrailingDelimiter(path);
  std::wstring parent = ExcludeTrailingDelimiter(FolderPart(dir));
  if (!parent.empty() && parent.back() != L':' && !ForceDirectories(parent)) return false;

  // Protected DACL: full control for SYSTEM and Administrators, inherited by what is created
  // inside; nothing for anyone else. The owner (an elevated administrator) is in the group.
  win::LocalMemory<PSECURITY_DESCRIPTOR> sd;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;OICI;GA;;;SY)(A;OICI;GA;;;BA)", SDDL_REVISION_1,
                                                            sd.Put(), nullptr)) {
    return false;
  }
  SECURITY_ATTRIBUTES sa{sizeof sa, sd.Get(), FALSE};
  // Unlike ForceDirectories, an existing folder counts as failure: the descriptor applies only to
  // a folder this call creates.
  return CreateDirectoryW(dir.c_str(), &sa) != FALSE;
}

}  // namespace tandu
