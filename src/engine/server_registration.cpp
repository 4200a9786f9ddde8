#include "engine/server_registration.h"

#include <windows.h>
#include <shellapi.h>

#include "sysutil/file_paths.h"
#include "sysutil/processes.h"
#include "sysutil/win_handles.h"

namespace tandu {

namespace {

std::wstring FolderFrom(UINT (WINAPI *query)(LPWSTR, UINT)) {
  wchar_t buf[MAX_PATH + 1];
  const UINT n = query(buf, MAX_PATH + 1);
  return (n == 0 || n > MAX_PATH) ? std::wstring() : IncludeTrailingDelimiter(std::wstring(buf, n));
}

// The machine type in the library's PE header, or 0 when it cannot be read.
WORD ImageMachine(const std::wstring& path) {
  win::Handle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file) return 0;
  IMAGE_DOS_HEADER dos{};
  DWORD got = 0;
  if (!::ReadFile(file.Get(), &dos, sizeof dos, &got, nullptr) || got != sizeof dos || dos.e_magic != IMAGE_DOS_SIGNATURE)
    return 0;
  struct {
    DWORD signature;
    IMAGE_FILE_HEADER header;
  } nt{};
  LARGE_INTEGER at;
  at.QuadPart = dos.e_lfanew;
  if (dos.e_lfanew < 0 || !::SetFilePointerEx(file.Get(), at, nullptr, FILE_BEGIN) ||
      !::ReadFile(file.Get(), &nt, sizeof nt, &got, nullptr) || got != sizeof nt || nt.signature != IMAGE_NT_SIGNATURE)
    return 0;
  return nt.header.Machine;
}

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

}  // namespace

std::wstring RegistrationToolFor(const std::wstring& ALibrary) {
  std::wstring folder;
  if (sizeof(void*) == 8 && ImageMachine(ALibrary) == IMAGE_FILE_MACHINE_I386) folder = FolderFrom(::GetSystemWow64DirectoryW);
  if (folder.empty()) folder = FolderFrom(::GetSystemDirectoryW);
  return folder + L"regsvr32.exe";
}

bool RegisterServer(const std::wstring& APath) {
  const std::wstring tool = RegistrationToolFor(APath);
  const std::wstring params = L"/s " + Quoted(APath);
  const auto result = reinterpret_cast<INT_PTR>(
      ::ShellExecuteW(nullptr, nullptr, tool.c_str(), params.c_str(), nullptr, SW_HIDE));
  return result > 32;
}

bool UnregisterServer(const std::wstring& APath, unsigned long ALimitMs) {
  return RunAndWait(Quoted(RegistrationToolFor(APath)) + L" /s /u " + Quoted(APath), ALimitMs);
}

bool IsServerFile(const std::wstring& APath) {
  const std::wstring ext = LowerCase(FileExtension(APath));
  return ext == L".dll" || ext == L".ocx";
}

}  // namespace tandu
