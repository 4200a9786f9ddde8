/*
 * Deletes by moving the last entry into the gap, so positions and order change after a removal.
 */
#include "archive/wide_string_list.h"

#include "archive/wide_paths.h"
#include "sysutil/text_case.h"

namespace tandu {

void TWideStringList_::RemoveString(const std::wstring& s) {
  std::wstring wanted = s;
  for (wchar_t& c : wanted)
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  for (size_t i = 0; i < WStrings.size(); ++i) {
    if (UpperCase(WStrings[i]) != wanted) continue;
    // A match in last place is simply dropped by pop_back.
    WStrings[i] = std::move(WStrings.back());
    WStrings.pop_back();
    return;
  }
}

}  // namespace tandu
