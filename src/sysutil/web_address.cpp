/*
 * Passes an address to the shell's open verb only after checking how it begins.
 */
#include "sysutil/web_address.h"

#include <shellapi.h>
#include <shlwapi.h>

namespace tandu {

namespace {

bool StartsWithNoCase(const std::wstring& text, const wchar_t* prefix) {
  const size_t n = wcslen(prefix);
  return text.size() > n && ::StrCmpNIW(text.c_str(), prefix, static_cast<int>(n)) == 0;
}

}  // namespace

bool OpenWebAddress(HWND AOwner, const std::wstring& AAddress) {
  if (!StartsWithNoCase(AAddress, L"https://") && !StartsWithNoCase(AAddress, L"http://")) return false;
  const HINSTANCE r = ::ShellExecuteW(AOwner, L"open", AAddress.c_str(), L"", L"", SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(r) > 32;
}

}  // namespace tandu
