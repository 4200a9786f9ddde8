#include "unix_7zz.h"

#include "sysutil/win_handles.h"
#include "test_support.h"

#include <windows.h>

namespace tandu::test {

std::string UnixPath(const std::wstring& windowsPath) {
  using UnixFileName = char*(CDECL*)(const wchar_t*);
  const auto convert = win::Proc<UnixFileName>(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name");
  if (!convert) return {};
  char* path = convert(windowsPath.c_str());
  if (!path) return {};
  std::string result = path;
  ::HeapFree(::GetProcessHeap(), 0, path);
  return result;
}

std::string ShellQuoted(const std::wstring& windowsPath) { return "'" + UnixPath(windowsPath) + "'"; }

int RunUnixShell(const std::string& command, std::string& output) {
  ScratchDir dir(L"tandu-sh");
  const std::wstring log = dir / L"output.txt";
  const std::wstring status = dir / L"status.txt";
  // Wine can neither wait for a Unix program nor hand its exit code back: the script writes the
  // code down when the command has ended (renamed into place whole), and the test waits for that
  // file.
  const std::string script = "( " + command + " ) </dev/null >" + ShellQuoted(log) + " 2>&1; echo $? >" +
                             ShellQuoted(status + L".part") + "; mv " + ShellQuoted(status + L".part") + " " +
                             ShellQuoted(status);
  if (!StartProcess(L"Z:\\bin\\sh -c \"" + Widen(script) + L"\"")) return -1;
  if (!WaitUntil(
          "the Linux command to end: " + command, [&] { return FileExists(status); }, 120000))
    return -1;
  output = ReadFileBytes(log);
  const std::string code = ReadFileBytes(status);
  return code.empty() ? -1 : std::stoi(code);
}

int Run7zz(const std::string& arguments, std::string& output) {
  return RunUnixShell("LC_ALL=C.UTF-8 7zz " + arguments, output);
}

}  // namespace tandu::test
