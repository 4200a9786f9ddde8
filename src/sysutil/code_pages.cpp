#include "sysutil/code_pages.h"

#include <windows.h>

namespace tandu {

namespace {

// `text` converted with the given flags; empty when the system refuses them.
std::string Converted(const std::wstring& text, DWORD flags) {
  const int size = static_cast<int>(text.size());
  const int len = ::WideCharToMultiByte(CP_OEMCP, flags, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (len <= 0) return {};
  std::string out(static_cast<size_t>(len), '\0');
  ::WideCharToMultiByte(CP_OEMCP, flags, text.data(), size, out.data(), len, nullptr, nullptr);
  return out;
}

std::wstring ReadBack(const std::string& text) {
  const int size = static_cast<int>(text.size());
  const int len = ::MultiByteToWideChar(CP_OEMCP, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (len <= 0) return {};
  std::wstring out(static_cast<size_t>(len), L'\0');
  ::MultiByteToWideChar(CP_OEMCP, MB_ERR_INVALID_CHARS, text.data(), size, out.data(), len);
  return out;
}

}  // namespace

std::string ToOemCodePage(const std::wstring& AText, bool* inexact) {
  // Without best fit; a code page that takes no flags (UTF-8) has no look-alikes to avoid.
  std::string out = Converted(AText, WC_NO_BEST_FIT_CHARS);
  if (out.empty()) out = Converted(AText, 0);
  if (inexact) *inexact = ReadBack(out) != AText;
  return out;
}

unsigned OemCodePage() { return ::GetOEMCP(); }

}  // namespace tandu
