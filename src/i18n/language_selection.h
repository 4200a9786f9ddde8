// Choosing the setup's language: the system's preselection, the captions of the language
// list and the translation table of the chosen language. Main thread.
#pragma once

#include <memory>
#include <string>

#include "i18n/languages.h"
#include "i18n/translation.h"

namespace tandu {

// The language whose code equals ACode ignoring letter case, else lEnglish.
TLang LangFromCode(const std::wstring& ACode);

// The language of the system's default user interface (primary language only), lEnglish when
// it is not one of the sixteen. A Chinese system answers "zh": Chinese, whose code here stays
// "cn" (the client's argument and the report carry it).
TLang GetSystemLang();

// Fills LanguageCaptions: each starts as the built-in name and becomes the Language element of
// the language's resource (AFromResources) or of its file in the folder "Language" beside the
// executable, when that can be read.
void LoadLanguageCaptions(bool AFromResources);

// A table for ALang filled from its resource; English texts where the resource cannot be read.
std::unique_ptr<TPTranslation> CreateTranslation(TLang ALang);

}  // namespace tandu
