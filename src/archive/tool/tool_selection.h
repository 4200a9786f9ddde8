// Which items of an archive an extract or test command names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tandu::tool {

struct ListedItem {
  std::wstring path;  // as listed: a folder ends with "\"
  bool encrypted = false;
};

// The indices of the items `requested` names, ascending and each once: an entry is an item's
// index or its stored path ("/" or "\", letter case ignored, a trailing separator allowed); a
// folder stands for itself and everything stored below it. False, with `unknown` set to the
// first entry that names no item.
bool ResolveSelection(const std::vector<ListedItem>& items, const std::vector<std::wstring>& requested,
                      std::vector<uint32_t>& selected, std::wstring& unknown);

}  // namespace tandu::tool
