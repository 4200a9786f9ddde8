#include "tool_selection.h"

#include "sysutil/text_case.h"

#include <algorithm>
#include <set>

namespace tandu::tool {

namespace {

// Upper case, "\" as separator, no trailing separator: the form paths are compared in.
std::wstring ComparedPath(std::wstring path) {
  std::replace(path.begin(), path.end(), L'/', L'\\');
  while (!path.empty() && path.back() == L'\\') path.pop_back();
  return UpperCase(path);
}

bool ParseIndex(const std::wstring& text, size_t count, uint32_t& index) {
  if (text.empty() || text.size() > 10) return false;
  uint64_t value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return false;
    value = value * 10 + static_cast<uint64_t>(c - L'0');
  }
  if (value >= count) return false;
  index = static_cast<uint32_t>(value);
  return true;
}

}  // namespace

bool ResolveSelection(const std::vector<ListedItem>& items, const std::vector<std::wstring>& requested,
                      std::vector<uint32_t>& selected, std::wstring& unknown) {
  std::vector<std::wstring> compared;
  compared.reserve(items.size());
  for (const ListedItem& item : items) compared.push_back(ComparedPath(item.path));
  std::set<uint32_t> chosen;
  for (const std::wstring& entry : requested) {
    std::vector<std::wstring> folders;
    uint32_t index = 0;
    if (ParseIndex(entry, items.size(), index)) {
      chosen.insert(index);
      if (!items[index].path.empty() && items[index].path.back() == L'\\') folders.push_back(compared[index]);
    } else {
      const std::wstring wanted = ComparedPath(entry);
      bool found = false;
      for (size_t i = 0; i < items.size(); ++i) {
        if (wanted.empty() || compared[i] != wanted) continue;
        found = true;
        chosen.insert(static_cast<uint32_t>(i));
        if (items[i].path.back() == L'\\') folders.push_back(wanted);
      }
      // A folder that has no item of its own: the items stored below it.
      const std::wstring below = wanted + L'\\';
      if (!found && !wanted.empty()) {
        found = std::any_of(compared.begin(), compared.end(),
                            [&](const std::wstring& path) { return path.compare(0, below.size(), below) == 0; });
        if (found) folders.push_back(wanted);
      }
      if (!found) {
        unknown = entry;
        return false;
      }
    }
    // A folder's contents.
    for (const std::wstring& folder : folders) {
      const std::wstring prefix = folder + L'\\';
      for (size_t i = 0; i < items.size(); ++i) {
        if (compared[i].compare(0, prefix.size(), prefix) == 0) chosen.insert(static_cast<uint32_t>(i));
      }
    }
  }
  selected.assign(chosen.begin(), chosen.end());
  return true;
}

}  // namespace tandu::tool
