// Whether an item's stored path may be written below an extraction folder. Pure string rules,
// no file system access; the callers also compare the full paths (ResolvesInside).
#pragma once

#include <string>

namespace tandu {

enum class ItemPathVerdict {
  kSafe,
  kLeavesTarget,  // absolute, drive, root-relative, UNC or device path; a ".." element; a colon
  kInvalidName,   // empty, a reserved device name (CON, NUL.txt, COM1 ...), a wildcard or control character
};

// Checks a relative path whose elements are separated by backslashes (a slash counts too).
// The whole path is refused rather than repaired: nothing of an unsafe item is written.
ItemPathVerdict CheckItemPath(const std::wstring& path);

// CON, PRN, AUX, NUL, COM1-9, LPT1-9, CONIN$, CONOUT$, also with an extension or trailing
// dots and spaces, in any letter case.
bool IsReservedDeviceName(const std::wstring& element);

// The full form of `path` lies below the folder `fullBase` (a full path ending in a backslash).
bool ResolvesInside(const std::wstring& fullBase, const std::wstring& path);

// The full path of a file or folder name (relative names against the current folder); empty
// when the system cannot form it.
std::wstring WideFullPath(const std::wstring& path);

}  // namespace tandu
