/*
 * Finds the running program's path and appends the argument part of its command line, as UTF-8, to
 * a file beside the program.
 */
#include "command_line_record.h"

#include <windows.h>

namespace tandu::standin {

std::wstring OwnPath() {
  wchar_t buf[MAX_PATH * 2];
  DWORD n = GetModuleFileNameW(nullptr, buf, ARRAYSIZE(buf));
  return std::wstring(buf, n);
}

void RecordCommandLine(const std::wstring& ownPath) {
  // Only the arguments, without the program path.
  const wchar_t* cmd = GetCommandLineW();
  bool quoted = false;
  // A blank ends the program path only outside quotes: for "C:\a b\x.exe" /s the scan passes the
  // blank after a and stops behind the closing quote, so /s is recorded.
  while (*cmd && (quoted || (*cmd != L' ' && *cmd != L'\t'))) {
    if (*cmd == L'"') quoted = !quoted;
    ++cmd;
  }
  while (*cmd == L' ' || *cmd == L'\t') ++cmd;
  std::wstring args(cmd);

  // This call only measures. Without arguments the length is 0 and the record is a bare line
  // break.
  int len = WideCharToMultiByte(CP_UTF8, 0, args.c_str(), static_cast<int>(args.size()), nullptr, 0, nullptr, nullptr);
  std::string line(static_cast<size_t>(len), '\0');
  WideCharToMultiByte(CP_UTF8, 0, args.c_str(), static_cast<int>(args.size()), line.data(), len, nullptr, nullptr);
  line += "\r\n";

  HANDLE h = CreateFileW((ownPath + L".args").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(h, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(h);
}

}  // namespace tandu::standin
