/*
 * Creates a GUID and formats it, with "" for a failure of either step.
 */
#include "sysutil/guid.h"

#include <windows.h>
#include <objbase.h>

namespace tandu {

std::wstring NewGuidString() {
  GUID guid;
  wchar_t text[40] = {};
  // 39 counts the 38 characters and the terminator.
  if (FAILED(::CoCreateGuid(&guid)) || ::StringFromGUID2(guid, text, 40) != 39) return {};
  return text;
}

}  // namespace tandu
