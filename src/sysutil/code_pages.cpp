#include "sysutil/code_pages.h"

#include <windows.h>

namespace tandu {

namespace {

// `text` converted with the given flags; empty when the system refuses them.
std::string Converted(const std::wstring& text, UINT codePage, DWORD flags) {
  const int size = static_cast<int>(text.size());
  const int len = ::WideCharToMultiByte(codePage, flags, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (len <= 0) return {};
  std::string out(static_cast<size_t>(len), '\0');
  ::WideCharToMultiByte(codePage, flags, text.data(), size, out.data(), len, nullptr, nullptr);
  return out;
}

// `text` read back, invalid bytes refused where the code page takes that flag (UTF-7 does not).
std::wstring ReadBack(const std::string& text, UINT codePage) {
  const int size = static_cast<int>(text.size());
  DWORD flags = MB_ERR_INVALID_CHARS;
  int len = ::MultiByteToWideChar(codePage, flags, text.data(), size, nullptr, 0);
  if (len <= 0 && ::GetLastError() == ERROR_INVALID_FLAGS) {
    flags = 0;
    len = ::MultiByteToWideChar(codePage, flags, text.data(), size, nullptr, 0);
  }
  if (len <= 0) return {};
  std::wstring out(static_cast<size_t>(len), L'\0');
  ::MultiByteToWideChar(codePage, flags, text.data(), size, out.data(), len);
  return out;
}

}  // namespace

std::string ToCodePage(const std::wstring& text, unsigned codePage, bool* inexact) {
  // Without best fit; a code page that takes no flags (UTF-8) has no look-alikes to avoid.
  std::string out = Converted(text, codePage, WC_NO_BEST_FIT_CHARS);
  if (out.empty()) out = Converted(text, codePage, 0);
  if (inexact) *inexact = ReadBack(out, codePage) != text;
  return out;
}

std::string ToOemCodePage(const std::wstring& AText, bool* inexact) { return ToCodePage(AText, CP_OEMCP, inexact); }

unsigned OemCodePage() { return ::GetOEMCP(); }

}  // namespace tandu
