#include "sysutil/shell_launch.h"

#include <windows.h>
#include <shellapi.h>

#include "sysutil/system_paths.h"

namespace tandu {

bool ExecuteFile(const std::wstring& AFileName, const std::wstring& AParams, int AShowCmd) {
  const std::wstring dir = FolderPart(AFileName);
  HINSTANCE r = ShellExecuteW(nullptr, nullptr, AFileName.c_str(), AParams.empty() ? nullptr : AParams.c_str(),
                              dir.c_str(), AShowCmd);
  return reinterpret_cast<INT_PTR>(r) > 32;
}

void OpenInBrowser(const std::wstring& AAddress, HWND AOwner) {
  auto startsWith = [&](const wchar_t* prefix) { return _wcsnicmp(AAddress.c_str(), prefix, wcslen(prefix)) == 0; };
  if (!startsWith(L"https://") && !startsWith(L"http://")) return;
  ShellExecuteW(AOwner, L"open", AAddress.c_str(), L"", L"", SW_SHOWNORMAL);
}

void ShellExecuteProgram(const std::wstring& program, const std::wstring& params, const std::wstring& dir,
                         int showCmd) {
  ShellExecuteW(nullptr, nullptr, program.c_str(), params.c_str(), dir.empty() ? nullptr : dir.c_str(), showCmd);
}

std::string ToOemCodePage(const std::wstring& AText, bool* usedDefault) {
  BOOL defaulted = FALSE;
  std::string out;
  if (!AText.empty()) {
    int len = WideCharToMultiByte(CP_OEMCP, 0, AText.data(), static_cast<int>(AText.size()), nullptr, 0, nullptr,
                                  nullptr);
    out.assign(static_cast<size_t>(len), '\0');
    WideCharToMultiByte(CP_OEMCP, 0, AText.data(), static_cast<int>(AText.size()), out.data(), len, nullptr,
                        &defaulted);
  }
  if (usedDefault) *usedDefault = defaulted != FALSE;
  return out;
}

std::wstring ShortPathName(const std::wstring& path) {
  DWORD len = GetShortPathNameW(path.c_str(), nullptr, 0);
  if (len == 0) return {};
  std::wstring out(len, L'\0');
  len = GetShortPathNameW(path.c_str(), out.data(), len);
  out.resize(len);
  return out;
}

bool IsVistaOrLater() {
  // The version as the system reports it to this program (the manifest declares the systems
  // it knows, so later systems do not pose as older ones).
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!GetVersionExW(&info)) return false;
#pragma GCC diagnostic pop
  return info.dwMajorVersion > 5;
}

}  // namespace tandu
