#include "engine/server_registration.h"

#include <windows.h>
#include <shellapi.h>

#include "engine/platform_checks.h"
#include "sysutil/file_paths.h"
#include "sysutil/run_and_wait.h"
#include "sysutil/system_paths.h"
#include "sysutil/text_case.h"
#include "sysutil/win_handles.h"

namespace tandu {

namespace {

std::wstring FolderFrom(UINT(WINAPI* query)(LPWSTR, UINT)) {
  wchar_t buf[MAX_PATH + 1];
  const UINT n = query(buf, MAX_PATH + 1);
  return (n == 0 || n > MAX_PATH) ? std::wstring() : IncludeTrailingDelimiter(std::wstring(buf, n));
}

// The machine type in the library's PE header, or 0 when it cannot be read.
WORD ImageMachine(const std::wstring& path) {
  win::Handle file =
      win::OpenFileHandle(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING, 0);
  if (!file) return 0;
  IMAGE_DOS_HEADER dos{};
  DWORD got = 0;
  if (!::ReadFile(file.Get(), &dos, sizeof dos, &got, nullptr) || got != sizeof dos ||
      dos.e_magic != IMAGE_DOS_SIGNATURE)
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

std::vector<bool> RunToolFor(const std::vector<std::wstring>& libraries, const wchar_t* switches,
                             unsigned long limitMs) {
  std::vector<std::wstring> commands;
  for (const std::wstring& library : libraries) {
    commands.push_back(Quoted(RegistrationToolFor(library)) + switches + Quoted(library));
  }
  return RunAllAndWait(commands, limitMs);
}

}  // namespace

std::wstring RegistrationToolFor(const std::wstring& library) {
  const WORD machine = ImageMachine(library);
  std::wstring tool;
  if (sizeof(void*) == 8 && machine == IMAGE_FILE_MACHINE_I386) {
    const std::wstring wow64 = FolderFrom(::GetSystemWow64DirectoryW);
    if (!wow64.empty()) tool = wow64 + L"regsvr32.exe";
  } else if (sizeof(void*) == 4 && machine == IMAGE_FILE_MACHINE_AMD64 && IsWow64()) {
    // The redirector shows this process SysWOW64 for the System folder; "Sysnative" is the
    // system's alias for the real one, which exists only for a 32-bit process on 64-bit Windows.
    const std::wstring windows = FolderFrom(::GetWindowsDirectoryW);
    if (!windows.empty() && FileExists(windows + L"Sysnative\\regsvr32.exe"))
      tool = windows + L"Sysnative\\regsvr32.exe";
  }
  return tool.empty() ? FolderFrom(::GetSystemDirectoryW) + L"regsvr32.exe" : tool;
}

bool RegisterServer(const std::wstring& APath) {
  const std::wstring tool = RegistrationToolFor(APath);
  const std::wstring params = L"/s " + Quoted(APath);
  const std::wstring folder = GetSystemDir();
  const auto result = reinterpret_cast<INT_PTR>(
      ::ShellExecuteW(nullptr, nullptr, tool.c_str(), params.c_str(), folder.c_str(), SW_HIDE));
  return result > 32;
}

bool RegisterServerAndWait(const std::wstring& APath, unsigned long ALimitMs) {
  return RegisterServers({APath}, ALimitMs)[0];
}

bool UnregisterServer(const std::wstring& APath, unsigned long ALimitMs) {
  return UnregisterServers({APath}, ALimitMs)[0];
}

std::vector<bool> RegisterServers(const std::vector<std::wstring>& APaths, unsigned long ALimitMs) {
  return RunToolFor(APaths, L" /s ", ALimitMs);
}

std::vector<bool> UnregisterServers(const std::vector<std::wstring>& APaths, unsigned long ALimitMs) {
  return RunToolFor(APaths, L" /s /u ", ALimitMs);
}

bool IsServerFile(const std::wstring& APath) {
  const std::wstring ext = LowerCase(FileExtension(APath));
  return ext == L".dll" || ext == L".ocx";
}

}  // namespace tandu
