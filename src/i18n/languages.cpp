#include "i18n/languages.h"

#include <windows.h>

namespace tandu {

const LanguageTable LanguageCodes = {
    L"en", L"ru", L"ar", L"cn", L"fr", L"de", L"it", L"ja", L"ko", L"ms", L"pl", L"pt", L"es", L"th", L"tr", L"vi",
};

const LanguageTable LanguageNames = {
    L"English", L"\u0420\u0443\u0441\u0441\u043A\u0438\u0439",
    L"Arabic",  L"Chinese",
    L"French",  L"German",
    L"Italian", L"Japanese",
    L"Korean",  L"Malay",
    L"Polish",  L"Portuguese",
    L"Spanish", L"Thai",
    L"Turkish", L"Vietnamese",
};

const LanguageTable LanguageFileNames = {
    L"English.xml", L"Russian.xml",  L"Arabic.xml",  L"Chinese.xml",    L"French.xml", L"German.xml",
    L"Italian.xml", L"Japanese.xml", L"Korean.xml",  L"Malay.xml",      L"Polish.xml", L"Portuguese.xml",
    L"Spanish.xml", L"Thai.xml",     L"Turkish.xml", L"Vietnamese.xml",
};

std::array<std::wstring, kLangCount> LanguageCaptions;

TLang FindLang(const LanguageTable& table, const std::wstring& text) {
  for (int i = 0; i < kLangCount; ++i) {
    if (CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, table[i], -1, text.c_str(),
                       static_cast<int>(text.size())) == CSTR_EQUAL)
      return static_cast<TLang>(i);
  }
  return lEnglish;
}

TLang LangFromName(const std::wstring& AName) { return FindLang(LanguageNames, AName); }

std::wstring LanguageResourceName(TLang lang) {
  std::wstring name = LanguageFileNames[lang];
  return L"LNG_" + name.substr(0, name.rfind(L'.'));
}

bool IsRightToLeft(TLang lang) { return lang == lArabic; }

}  // namespace tandu
