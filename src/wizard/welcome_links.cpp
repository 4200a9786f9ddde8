/*
 * Builds both link addresses from one template, so they differ in the page name alone.
 */
#include "wizard/welcome_links.h"

#include "build_settings.h"

namespace tandu {

namespace {

std::wstring WebSitePage(const wchar_t* APage, TLang ALang) {
  // Values below 0 or from kLangCount up become English before indexing LanguageCodes.
  const TLang lang = ALang >= 0 && ALang < kLangCount ? ALang : lEnglish;
  return std::wstring(L"https://") + kWebSiteHost + L"/" + APage + L"?locale=" + LanguageCodes[lang];
}

}  // namespace

std::wstring TermsAddress(TLang ALang) { return WebSitePage(L"terms.jsp", ALang); }

std::wstring PolicyAddress(TLang ALang) { return WebSitePage(L"privacy.jsp", ALang); }

}  // namespace tandu
