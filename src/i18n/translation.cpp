#include "i18n/translation.h"

#include "core/folders.h"
#include "i18n/translation_texts.h"

namespace tandu {

TPTranslationCommon::TPTranslationCommon(const std::wstring& ALanguage)
    : FLanguage(ALanguage), FLanguageFile(), FLang(LangFromName(ALanguage)) {
  // FLang is already resolved from the name, so an unknown name picks the English file here.
  FLanguageFile = LanguageFileNames[FLang];
  SetDefaults();
}

TPTranslationCommon::TPTranslationCommon(TLang ALang)
    : TPTranslationCommon(std::wstring(LanguageNames[ALang >= 0 && ALang < kLangCount ? ALang : lEnglish])) {}

// The base constructor cannot reach the override, so the defaults are filled here.
TPTranslation::TPTranslation(const std::wstring& ALanguage) : TPTranslationCommon(ALanguage) { SetDefaults(); }

TPTranslation::TPTranslation(TLang ALang) : TPTranslationCommon(ALang) { SetDefaults(); }

void TPTranslation::SetDefaults() {
  for (const TextKey& key : TextKeys) key.field(*this) = ExpandMacros(key.defaultText);
}

namespace {
std::unique_ptr<TPTranslation> gTranslation;
}  // namespace

const TPTranslation* Translation() { return gTranslation.get(); }

const TPTranslation& TranslationOrEnglish() {
  if (const TPTranslation* published = Translation()) return *published;
  // Built on the first call without a published table, then kept until the process ends.
  static const TPTranslation english(lEnglish);
  return english;
}

void PublishTranslation(std::unique_ptr<TPTranslation> table) { gTranslation = std::move(table); }

void FreeTranslation() {
  std::unique_ptr<TPTranslation> table = std::move(gTranslation);
  table.reset();
}

}  // namespace tandu
