#include "wizard/welcome_links.h"

#include "build_settings.h"

namespace tandu {

namespace {

std::wstring WebSitePage(const wchar_t* page, TLang language) {
  const TLang lang = language >= 0 && language < kLangCount ? language : lEnglish;
  return std::wstring(L"https://") + kWebSiteHost + L"/" + page + L"?locale=" + LanguageCodes[lang];
}

}  // namespace

std::wstring TermsAddress(TLang lang) { return WebSitePage(L"terms.jsp", lang); }

std::wstring PolicyAddress(TLang lang) { return WebSitePage(L"privacy.jsp", lang); }

}  // namespace tandu
