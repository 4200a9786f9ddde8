// The addresses of the welcome page's two links on the product web site.
#pragma once

#include <string>

#include "i18n/languages.h"

namespace tandu {

// "https://" + the web-site host + "/terms.jsp?locale=" + the language's code ("cn" for Chinese).
std::wstring TermsAddress(TLang lang);

// "https://" + the web-site host + "/privacy.jsp?locale=" + the language's code.
std::wstring PolicyAddress(TLang lang);

}  // namespace tandu
