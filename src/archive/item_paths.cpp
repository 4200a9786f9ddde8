#include "archive/item_paths.h"

#include "sysutil/text_case.h"

#include <windows.h>

#include <cwctype>

namespace tandu {

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Characters no Windows file name may hold (the colon is checked as a path matter).
bool IsForbiddenNameChar(wchar_t c) {
  return c < 0x20 || c == L'<' || c == L'>' || c == L'"' || c == L'|' || c == L'?' || c == L'*';
}

// ".", "..", "...", ". ." and the like: the system trims trailing dots and spaces, so each of
// them names this folder or its parent.
bool IsDotsAndSpaces(const std::wstring& element) { return element.find_first_not_of(L". ") == std::wstring::npos; }

std::wstring Upper(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
  return text;
}

}  // namespace

bool IsReservedDeviceName(const std::wstring& element) {
  // The system reads a device name before the first dot, trailing spaces ignored.
  std::wstring base = element.substr(0, element.find(L'.'));
  const size_t last = base.find_last_not_of(L' ');
  base = last == std::wstring::npos ? std::wstring() : Upper(base.substr(0, last + 1));
  if (base == L"CON" || base == L"PRN" || base == L"AUX" || base == L"NUL" || base == L"CONIN$" || base == L"CONOUT$")
    return true;
  if (base.size() == 4 && (base.compare(0, 3, L"COM") == 0 || base.compare(0, 3, L"LPT") == 0)) {
    const wchar_t digit = base[3];
    // Windows also reserves the superscript digits 1, 2 and 3.
    return (digit >= L'1' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' || digit == L'\u00B3';
  }
  return false;
}

ItemPathVerdict CheckItemPath(const std::wstring& path) {
  if (path.empty()) return ItemPathVerdict::kInvalidName;
  if (IsSeparator(path[0])) return ItemPathVerdict::kLeavesTarget;                   // root-relative, UNC, device path
  if (path.find(L':') != std::wstring::npos) return ItemPathVerdict::kLeavesTarget;  // drive, stream
  ItemPathVerdict verdict = ItemPathVerdict::kSafe;
  size_t start = 0;
  bool anyName = false;
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    const std::wstring element = path.substr(start, end - start);
    if (!element.empty()) {
      if (IsDotsAndSpaces(element)) return ItemPathVerdict::kLeavesTarget;
      for (wchar_t c : element)
        if (IsForbiddenNameChar(c)) verdict = ItemPathVerdict::kInvalidName;
      if (IsReservedDeviceName(element)) verdict = ItemPathVerdict::kInvalidName;
      anyName = true;
    }
    start = end + 1;
  }
  return anyName ? verdict : ItemPathVerdict::kInvalidName;
}

std::wstring WideFullPath(const std::wstring& path) {
  if (path.empty()) return {};
  const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return {};
  std::wstring full(needed, L'\0');
  const DWORD written = ::GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
  if (written == 0 || written >= needed) return {};
  full.resize(written);
  return full;
}

bool ResolvesInside(const std::wstring& fullBase, const std::wstring& path) {
  const std::wstring full = WideFullPath(path);
  if (fullBase.empty() || full.size() <= fullBase.size()) return false;
  return UpperCase(full.substr(0, fullBase.size())) == UpperCase(fullBase);
}

}  // namespace tandu
