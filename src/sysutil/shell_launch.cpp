#include "sysutil/shell_launch.h"

#include <windows.h>
#include <shellapi.h>

#include "sysutil/system_paths.h"

namespace tandu {

bool ExecuteFile(const std::wstring& AFileName, const std::wstring& AParams, int AShowCmd) {
  const std::wstring dir = FolderPart(AFileName);
  HINSTANCE r = ShellExecuteW(nullptr, nullptr, AFileName.c_str(), AParams.empty() ? nullptr : AParams.c_str(),
                              dir.c_str(), AShowCmd);
  // ShellExecuteW returns a number dressed as a handle: 32 or less is an error code, and there is
  // nothing to close.
  return reinterpret_cast<INT_PTR>(r) > 32;
}

void OpenInBrowser(const std::wstring& address, HWND owner) {
  auto startsWith = [&](const wchar_t* prefix) { return _wcsnicmp(address.c_str(), prefix, wcslen(prefix)) == 0; };
  if (!startsWith(L"https://") && !startsWith(L"http://")) return;
  ShellExecuteW(owner, L"open", address.c_str(), L"", L"", SW_SHOWNORMAL);
}

void ShellExecuteProgram(const std::wstring& program, const std::wstring& params, const std::wstring& dir,
                         int showCmd) {
  ShellExecuteW(nullptr, nullptr, program.c_str(), params.c_str(), dir.empty() ? nullptr : dir.c_str(), showCmd);
}

}  // namespace tandu
