// The groups and keys of the translation table with their built-in English texts, in the order
// of the record fields, of reading and of writing a language file.
#pragma once

#include <array>
#include <string>

#include "i18n/translation.h"

namespace tandu {

struct TextKey {
  const wchar_t* group;
  const wchar_t* key;
  std::wstring& (*field)(TPTranslationCommon&);
  const std::wstring& (*value)(const TPTranslationCommon&);
  // Built-in English text before macro expansion.
  const wchar_t* defaultText;
};

constexpr size_t kTextKeyCount = 81;

extern const std::array<TextKey, kTextKeyCount> TextKeys;

}  // namespace tandu
