#include "i18n/language_selection.h"

#include <windows.h>

#include <optional>
#include <string_view>

#include "i18n/caption_reader.h"
#include "i18n/language_source.h"
#include "sysutil/file_paths.h"
#include "sysutil/resource_bytes.h"
#include "sysutil/system_paths.h"

namespace tandu {

namespace {

constexpr LCTYPE kIso639LanguageName = 0x59;  // LOCALE_SISO639LANGNAME

}  // namespace

TLang LangFromCode(const std::wstring& ACode) { return FindLang(LanguageCodes, ACode); }

TLang GetSystemLang() {
  // The low byte drops the regional part: 0x0409 becomes 0x09.
  LCID primary = GetUserDefaultUILanguage() & 0xFF;
  std::wstring name(1024, L'\0');
  int n = GetLocaleInfoW(primary, kIso639LanguageName, name.data(), static_cast<int>(name.size()));
  // The returned count includes the closing null. A failed call gives 0 and an empty name, which
  // ends as English.
  name.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
  // Asked before the table search, where "zh" has no entry and would end as English.
  if (CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, name.c_str(), -1, L"zh", -1) == CSTR_EQUAL) return lChinese;
  return LangFromCode(name);
}

void LoadLanguageCaptions(bool AFromResources) {
  // COM and MSXML start only for a file the caption reader cannot answer (never for the shipped
  // resources): this runs before the first window shows.
  std::optional<win::ComInit> com;
  for (int i = 0; i < kLangCount; ++i) {
    TLang lang = static_cast<TLang>(i);
    LanguageCaptions[i] = LanguageNames[i];
    std::wstring source = AFromResources ? LanguageResourceName(lang)
                                         : FolderPart(OwnExecutablePath()) + L"Language\\" + LanguageFileNames[lang];
    if (AFromResources) {
      const std::string_view bytes = OwnResourceBytes(source);
      if (!bytes.data()) continue;
      if (std::optional<std::wstring> caption = ReadLeadingCaption(bytes)) {
        if (!caption->empty()) LanguageCaptions[i] = *caption;
        continue;
      }
    } else if (!LanguageSourceExists(source, false)) {
      continue;
    }
    if (!com) com.emplace();
    try {
      XmlDocument doc = ParseLanguageSource(source, AFromResources);
      std::optional<XmlElement> caption = doc.Root().FirstChild(L"Language");
      if (caption && caption->HasChildNodes()) LanguageCaptions[i] = caption->Text();
    } catch (const XmlError&) {
      // unreadable: the built-in name stays
    }
  }
}

std::unique_ptr<TPTranslation> CreateTranslation(TLang ALang) {
  auto table = std::make_unique<TPTranslation>(ALang);
  // The resource name is looked up without a range check, so a value outside the enum skips it and
  // keeps the constructor's English texts.
  if (ALang >= 0 && ALang < kLangCount) table->Load(LanguageResourceName(ALang), true);
  return table;
}

}  // namespace tandu
