/*
 * Changes and compares letter case through the Windows text functions, passing explicit lengths so
 * that a null inside the text does not end the work early.
 */
#include "sysutil/text_case.h"

#include <windows.h>

namespace tandu {

std::wstring UpperCase(std::wstring text) {
  if (!text.empty()) ::CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

std::wstring LowerCase(const std::wstring& text) {
  std::wstring out = text;
  if (!out.empty()) ::CharLowerBuffW(out.data(), static_cast<DWORD>(out.size()));
  return out;
}

bool SameText(const std::wstring& a, const std::wstring& b) {
  // A failed comparison answers 0, which counts as different.
  return ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                          static_cast<int>(b.size())) == CSTR_EQUAL;
}

}  // namespace tandu
