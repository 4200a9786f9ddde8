// Temporary stand-ins for the registry and process services, until their real implementations
// are merged. Only what the engine helpers call; dropped on merge.
#include <windows.h>

#include <string>

#include "sysutil/processes.h"
#include "sysutil/registry.h"
#include "sysutil/win_handles.h"

namespace tandu {

namespace {

// Key paths are relative to the root, so one leading backslash is dropped: \Software\X becomes
// Software\X.
std::wstring Relative(const std::wstring& key) { return !key.empty() && key[0] == L'\\' ? key.substr(1) : key; }

bool Open(HKEY root, const std::wstring& key, win::RegKey& out) {
  return ::RegOpenKeyExW(root, Relative(key).c_str(), 0, KEY_READ | kRegistryView, out.Receive()) == ERROR_SUCCESS;
}

}  // namespace

std::wstring ReadRegString(HKEY root, const std::wstring& key, const std::wstring& valueName) {
  win::RegKey k;
  if (!Open(root, key, k)) return {};
  DWORD type = 0, size = 0;
  // The first query passes no buffer and learns only the type and the size in bytes.
  if (::RegQueryValueExW(k.Get(), valueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
    return {};
  // Stored text may lack its final null, so one extra character stays zero: 10 bytes give room for
  // 6 characters. If the value grows before the second query, that query fails and the answer is
  // "".
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  if (::RegQueryValueExW(k.Get(), valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) !=
      ERROR_SUCCESS)
    return {};
  // Cuts at the first null, so 8 bytes holding "abc" and its null give 3 characters.
  text.resize(wcsnlen(text.c_str(), size / sizeof(wchar_t)));
  return text;
}

int64_t ReadRegInteger(HKEY root, const std::wstring& key, const std::wstring& valueName, int64_t ADefault) {
  win::RegKey k;
  if (!Open(root, key, k)) return ADefault;
  DWORD type = 0, value = 0, size = sizeof value;
  // The buffer holds 4 bytes; longer data makes the query fail and gives ADefault, as does any
  // other type.
  if (::RegQueryValueExW(k.Get(), valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD)
    return ADefault;
  return static_cast<int32_t>(value);
}

bool RegKeyExists(HKEY root, const std::wstring& key, bool AMatchPrefix) {
  win::RegKey k;
  // The key must open for reading, so one that exists but refuses access also answers false.
  if (!AMatchPrefix) return Open(root, key, k);
  const size_t slash = key.rfind(L'\\');
  const std::wstring parent = slash == std::wstring::npos ? L"" : key.substr(0, slash + 1);
  std::wstring last = slash == std::wstring::npos ? key : key.substr(slash + 1);
  if (!Open(root, parent, k)) return false;
  ::CharUpperBuffW(last.data(), static_cast<DWORD>(last.size()));
  wchar_t name[256];
  for (DWORD i = 0;; ++i) {
    // Reset on each pass, because the call replaces the buffer size with the length of the name it
    // returned.
    DWORD len = ARRAYSIZE(name);
    // Running out of sub-keys and a real error both end the search here.
    if (::RegEnumKeyExW(k.Get(), i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) return false;
    std::wstring upper(name, len);
    ::CharUpperBuffW(upper.data(), len);
    // Both sides are in upper case by now: V1 matches v1.2 and V10, and an empty prefix matches
    // any sub-key starting with V.
    if (!upper.empty() && upper[0] == L'V' && upper.compare(0, last.size(), last) == 0) return true;
  }
}

// Blocks the calling thread, without a time limit or message pumping, until the child ends.
bool RunAndWait(const std::wstring& commandLine) {
  // CreateProcessW may write into its command line, so it gets a copy.
  std::wstring cmd = commandLine;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_SHOW;
  PROCESS_INFORMATION pi{};
  if (!::CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS, nullptr,
                        nullptr, &si, &pi))
    return false;
  win::Handle process(pi.hProcess), thread(pi.hThread);
  ::WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 1;
  return ::GetExitCodeProcess(pi.hProcess, &code) && code == 0;
}

}  // namespace tandu
