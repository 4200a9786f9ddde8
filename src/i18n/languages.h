// The sixteen built-in languages and the language table indexed by them.
#pragma once

#include <array>
#include <string>

namespace tandu {

enum TLang : int {
  lEnglish,
  lRussian,
  lArabic,
  lChinese,
  lFrench,
  lGerman,
  lItalian,
  lJapanese,
  lKorean,
  lMalay,
  lPolish,
  lPortuguese,
  lSpanish,
  lThai,
  lTurkish,
  lVietnamese,
};

constexpr int kLangCount = 16;

using LanguageTable = std::array<const wchar_t*, kLangCount>;

// Two-letter code: compared with the system's language, given to the client after "-lng" and
// sent in the statistics report. Chinese is "cn", Portuguese "pt".
extern const LanguageTable LanguageCodes;
// Built-in name: the key a translation table is created by (Russian in Cyrillic, others English).
extern const LanguageTable LanguageNames;
// Language file name; without ".xml" and with "LNG_" before it, the name of the language resource.
extern const LanguageTable LanguageFileNames;
// Captions of the language list. Empty until LoadLanguageCaptions fills them (main thread only).
extern std::array<std::wstring, kLangCount> LanguageCaptions;

// The first language whose entry in `table` equals `text` ignoring letter case (user locale),
// lEnglish when none does.
TLang FindLang(const LanguageTable& table, const std::wstring& text);

// The language whose built-in name equals AName ignoring letter case, else lEnglish.
TLang LangFromName(const std::wstring& AName);

// Whether the language is written right to left (Arabic): its windows are laid out mirrored.
bool IsRightToLeft(TLang lang);

// "LNG_" followed by the language's file name without extension ("LNG_English").
std::wstring LanguageResourceName(TLang lang);

}  // namespace tandu
