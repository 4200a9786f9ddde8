/*
 * Converts UTF-16 text to the OEM code page in two passes, the first measuring the bytes and the
 * second writing them, with no terminator in either count.
 */
#include "sysutil/code_pages.h"

#include <windows.h>

namespace tandu {

std::string ToOemCodePage(const std::wstring& AText, bool* usedDefault) {
  BOOL defaulted = FALSE;
  std::string out;
  // WideCharToMultiByte fails on a length of 0, so empty text skips it and usedDefault becomes
  // false.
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

}  // namespace tandu
