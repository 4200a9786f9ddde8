// TWideStringList_: the component's list of wide strings (selection, listing, files to add),
// addressed by position 0..Count()-1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tandu {

class TWideStringList_ {
 public:
  uint32_t Count() const { return static_cast<uint32_t>(WStrings.size()); }
  void Clear() { WStrings.clear(); }
  void AddString(const std::wstring& s) { WStrings.push_back(s); }
  // Removes the first entry equal to s ignoring letter case (s upper-cased by the ASCII rule,
  // entries by the system's full rule): the last entry takes its place.
  void RemoveString(const std::wstring& s);
  const std::wstring& operator[](uint32_t index) const { return WStrings[index]; }

  std::vector<std::wstring> WStrings;
};

}  // namespace tandu
