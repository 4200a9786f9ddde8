#include "test_support.h"

#include "sysutil/directory_walk.h"
#include "sysutil/win_handles.h"

#include <tlhelp32.h>

#include <stdexcept>
#include <vector>

namespace tandu::test {

std::wstring ExeDir() {
  wchar_t buf[MAX_PATH * 2];
  DWORD n = GetModuleFileNameW(nullptr, buf, ARRAYSIZE(buf));
  std::wstring path(buf, n);
  // The last delimiter is kept, so "C:\t\a.exe" gives "C:\t\" and a file name can be appended
  // directly.
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

std::string Narrow(const std::wstring& text) {
  if (text.empty()) return {};
  // The first call measures and the second fills. As the length is passed in, no terminator is
  // counted and embedded nulls survive; a single "é" gives 2 bytes.
  int len = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(len), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), len, nullptr, nullptr);
  return out;
}

std::wstring Widen(const std::string& text) {
  if (text.empty()) return {};
  int len = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(len), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), len);
  return out;
}

std::string ReadFileBytes(const std::wstring& path) {
  // Sharing everything lets the file be read while another handle has it open for writing or
  // deletion.
  const win::Handle file = OpenHeld(path, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  if (!file) throw std::runtime_error("cannot open " + Narrow(path));
  std::string out;
  char buf[65536];
  DWORD got = 0;
  while (ReadFile(file.Get(), buf, sizeof buf, &got, nullptr) && got > 0) out.append(buf, got);
  return out;
}

void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  // CREATE_ALWAYS empties an existing file, and the share mode of 0 keeps others out until the
  // handle closes.
  const win::Handle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  if (!file) throw std::runtime_error("cannot create " + Narrow(path));
  DWORD written = 0;
  WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

win::Handle OpenHeld(const std::wstring& path, DWORD share) {
  return win::Handle(CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr));
}

bool FileExists(const std::wstring& path) {
  DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirExists(const std::wstring& path) {
  DWORD a = GetFileAttributesW(path.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would pass
  // for a folder.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<DirEntry> ListDir(const std::wstring& dir, const std::wstring& mask) {
  std::vector<DirEntry> entries;
  ForEachEntry(dir, mask, [&](const std::wstring& name, DWORD attributes) { entries.push_back({name, attributes}); });
  return entries;
}

namespace {

// The Linux path Wine gives a Windows path ("" when it has none), without a trailing "\\".
std::string UnixPath(std::wstring path) {
  using UnixName = char*(CDECL*)(LPCWSTR);
  const auto unixName = win::Proc<UnixName>(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name");
  while (!path.empty() && path.back() == L'\\') path.pop_back();
  char* name = unixName ? unixName(path.c_str()) : nullptr;
  if (!name) return {};
  std::string text = name;
  HeapFree(GetProcessHeap(), 0, name);
  return text;
}

}  // namespace

bool StartHostShell(const std::string& script) {
  std::string command = "/bin/sh -c \"" + script + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // What comes back for a host program is not this process's to close: closing it ended a
  // registry handle of the process (the next worker's key could not be opened).
  return CreateProcessA("Z:\\bin\\sh", command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process) != FALSE;
}

bool RemoveLinuxLink(const std::wstring& link) {
  const std::string unixLink = UnixPath(link);
  if (unixLink.empty() || !StartHostShell("rm -f '" + unixLink + "'")) return false;
  return static_cast<bool>(WaitUntil("the link " + Narrow(link) + " to go",
                                     [&] { return GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES; }));
}

bool MakeLinuxLink(const std::wstring& target, const std::wstring& link) {
  std::wstring linkPath = link;
  while (!linkPath.empty() && linkPath.back() == L'\\') linkPath.pop_back();
  const std::string unixTarget = UnixPath(target);
  const std::string unixLink = UnixPath(linkPath);
  // Wine starts a host program without waiting for it: the link is awaited instead.
  if (unixTarget.empty() || unixLink.empty() || !StartHostShell("ln -s '" + unixTarget + "' '" + unixLink + "'"))
    return false;
  return static_cast<bool>(WaitUntil(
      "the link " + Narrow(linkPath),
      [&] {
        const DWORD attributes = GetFileAttributesW(linkPath.c_str());
        // Wine lists a link to a file as that file: the link is there once its name resolves.
        return attributes != INVALID_FILE_ATTRIBUTES;
      },
      5000));
}

bool ProcessRunning(const std::wstring& exeName) {
  win::Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return false;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry)) {
    if (_wcsicmp(entry.szExeFile, exeName.c_str()) == 0) return true;
  }
  return false;
}

::testing::AssertionResult WaitUntilNoProcess(const std::wstring& exeName, DWORD timeoutMs) {
  return WaitUntil(
      Narrow(exeName) + " to end", [&] { return !ProcessRunning(exeName); }, timeoutMs);
}

void RemoveTree(const std::wstring& path) {
  std::wstring dir = path;
  while (!dir.empty() && (dir.back() == L'\\' || dir.back() == L'/')) dir.pop_back();
  // "C:\" has become "C:" by now, 2 characters; an empty path stops here too.
  if (dir.size() <= 3) return;  // never a drive root
  // ListDir has gathered all the names before the first deletion, so removing entries does not
  // disturb a running enumeration.
  for (const DirEntry& entry : ListDir(dir)) {
    const std::wstring child = dir + L"\\" + entry.name;
    if (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      // A link is removed itself and not followed, which leaves its target's content alone. A link
      // to a folder goes with the first call, a link to a file with the second.
      if (!RemoveDirectoryW(child.c_str())) DeleteFileW(child.c_str());
    } else if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) {
      RemoveTree(child);
    } else {
      // DeleteFileW refuses a read-only file, so the attribute is cleared first.
      SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(child.c_str());
    }
  }
  SetFileAttributesW(dir.c_str(), FILE_ATTRIBUTE_NORMAL);
  // This fails while something is left inside, for instance a file still open, and the folder then
  // stays without an error.
  RemoveDirectoryW(dir.c_str());
}

ScratchDir::ScratchDir(const std::wstring& hint) {
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(ARRAYSIZE(temp), temp);
  for (unsigned n = GetTickCount() % 100000;; ++n) {
    std::wstring candidate =
        std::wstring(temp) + hint + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(n);
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      path_ = candidate + L"\\";
      return;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) throw std::runtime_error("cannot create scratch folder");
  }
}

ScratchDir::~ScratchDir() { RemoveTree(path_); }

namespace {

constexpr REGSAM kTreeDeletionAccess = DELETE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE;

}  // namespace

void DeleteRegTree(HKEY root, const std::wstring& path) {
  const size_t slash = path.find_last_of(L'\\');
  // "Software\App" splits into the parent "Software" and the child "App". Without a backslash the
  // parent path is empty, which opens the root itself.
  const std::wstring parentPath = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
  RegKey parent;
  if (parent.Open(root, parentPath, kTreeDeletionAccess) != ERROR_SUCCESS) return;
  parent.DeleteTree(slash == std::wstring::npos ? path : path.substr(slash + 1));
}

bool CreateRegKey(HKEY root, const std::wstring& path) {
  RegKey key;
  return key.Create(root, path, KEY_QUERY_VALUE) == ERROR_SUCCESS;
}

LSTATUS SetRegString(HKEY root, const std::wstring& path, const std::wstring& name, const std::wstring& text) {
  RegKey key;
  const LSTATUS rc = key.Create(root, path, KEY_SET_VALUE);
  return rc == ERROR_SUCCESS ? key.SetString(name, text) : rc;
}

LSTATUS SetRegDword(HKEY root, const std::wstring& path, const std::wstring& name, DWORD value) {
  RegKey key;
  const LSTATUS rc = key.Create(root, path, KEY_SET_VALUE);
  return rc == ERROR_SUCCESS ? key.SetDword(name, value) : rc;
}

void DeleteRegValues(HKEY root, const std::wstring& path, std::initializer_list<std::wstring> names) {
  RegKey key;
  if (key.Open(root, path, KEY_SET_VALUE) != ERROR_SUCCESS) return;
  for (const std::wstring& name : names) key.DeleteValue(name);
}

LSTATUS OpenRegKeyInNativeView(HKEY root, const std::wstring& path, REGSAM access, RegKey& key) {
  HKEY opened = nullptr;
  // A 32-bit process on 64-bit Windows would otherwise be redirected to the 32-bit view of some
  // keys. On failure key keeps what it held.
  const LSTATUS rc = ::RegOpenKeyExW(root, path.c_str(), 0, access | KEY_WOW64_64KEY, &opened);
  if (rc == ERROR_SUCCESS) key.Reset(opened);
  return rc;
}

LSTATUS CreateRegKeyInNativeView(HKEY root, const std::wstring& path, REGSAM access, RegKey& key) {
  HKEY created = nullptr;
  const LSTATUS rc =
      ::RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, access | KEY_WOW64_64KEY, nullptr, &created, nullptr);
  if (rc == ERROR_SUCCESS) key.Reset(created);
  return rc;
}

SavedEnvironment::SavedEnvironment(std::initializer_list<std::wstring> names) {
  for (const std::wstring& name : names) {
    std::vector<wchar_t> value(32767);  // the longest value the system allows
    const DWORD n = GetEnvironmentVariableW(name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    // A length of 0 stands for an empty variable as well as a missing one; the error code tells
    // them apart.
    saved_.push_back({name, std::wstring(value.data(), n), n > 0 || GetLastError() != ERROR_ENVVAR_NOT_FOUND});
  }
}

SavedEnvironment::~SavedEnvironment() {
  // A null value deletes the variable, so one that did not exist before is gone again rather than
  // left empty.
  for (const Variable& v : saved_) SetEnvironmentVariableW(v.name.c_str(), v.set ? v.value.c_str() : nullptr);
}

void CloseWindowAndWait(HWND window, DWORD waitMs) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  // The process is opened before the window is told to close; afterwards it could already have
  // ended and its id would lead nowhere.
  const win::Handle process(OpenProcess(SYNCHRONIZE, FALSE, pid));
  PostMessageW(window, WM_CLOSE, 0, 0);
  if (process) WaitForSingleObject(process.Get(), waitMs);
}

RegKeyCleanup::RegKeyCleanup(HKEY root, std::wstring path) : root_(root), path_(std::move(path)) {
  // Deleting at the start as well clears what an aborted run left behind.
  DeleteRegTree(root_, path_);
}

RegKeyCleanup::~RegKeyCleanup() { DeleteRegTree(root_, path_); }

}  // namespace tandu::test
