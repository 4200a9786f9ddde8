/*
 * Gives each caption its own access key in one pass, in list order, so earlier captions win a
 * contested letter. The set of folded keys lives for one call, and the result has one string per
 * caption in the same order.
 */
#include "ui/access_keys.h"

#include <windows.h>

#include <set>

namespace tandu::ui {

namespace {

wchar_t Folded(wchar_t ch) {
  wchar_t s[2] = {ch, 0};
  CharUpperW(s);
  return s[0];
}

// Letters that take an underline in place: cased scripts, Arabic and Thai.
bool KeysInPlace(wchar_t ch) {
  return IsCharUpperW(ch) || IsCharLowerW(ch) || (ch >= 0x0600 && ch <= 0x06FF) || (ch >= 0x0E00 && ch <= 0x0E7F);
}

}  // namespace

std::vector<std::wstring> WithAccessKeys(const std::vector<KeyedCaption>& captions) {
  std::set<wchar_t> taken;
  std::vector<std::wstring> out;
  for (const KeyedCaption& c : captions) {
    const std::wstring& text = c.caption;
    const size_t amp = text.find(L'&');
    if (amp != std::wstring::npos) {
      if (amp + 1 < text.size()) taken.insert(Folded(text[amp + 1]));
      out.push_back(text);
      continue;
    }
    // With "Next" and "New" in the list, "Next" takes N and "New" becomes "N&ew". When all letters
    // of an in-place script are taken, the caption stays without a key.
    size_t at = std::wstring::npos;
    bool cased = false;
    for (size_t i = 0; i < text.size(); ++i) {
      if (!IsCharAlphaW(text[i])) continue;
      if (!KeysInPlace(text[i])) break;
      cased = true;
      if (!taken.count(Folded(text[i]))) {
        at = i;
        break;
      }
    }
    if (at != std::wstring::npos) {
      taken.insert(Folded(text[at]));
      out.push_back(text.substr(0, at) + L"&" + text.substr(at));
    } else if (!cased && !text.empty() && !taken.count(Folded(c.latinKey))) {
      taken.insert(Folded(c.latinKey));
      out.push_back(text + L"(&" + std::wstring(1, c.latinKey) + L")");
    } else {
      out.push_back(text);
    }
  }
  return out;
}

}  // namespace tandu::ui
