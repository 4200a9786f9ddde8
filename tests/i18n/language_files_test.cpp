// The sixteen embedded language files and the resource helpers.
#include <windows.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "i18n/language_source.h"
#include "i18n/languages.h"
#include "i18n/own_resources.h"
#include "i18n/translation.h"
#include "i18n/translation_texts.h"
#include "sysutil/win_handles.h"
#include "test_support.h"

using namespace tandu;

namespace {

std::string ResourceBytes(const std::wstring& name) {
  win::ComPtr<IStream> stream;
  stream.Attach(SHCreateMemStream(nullptr, 0));
  if (!LoadResourceToStream(name, stream.Get())) return {};
  STATSTG stat{};
  stream->Stat(&stat, STATFLAG_NONAME);
  std::string bytes(static_cast<size_t>(stat.cbSize.QuadPart), '\0');
  LARGE_INTEGER start{};
  stream->Seek(start, STREAM_SEEK_SET, nullptr);
  ULONG got = 0;
  stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &got);
  return bytes;
}

// Raw texts of a language resource, by "Group.Key", as written in the file.
std::map<std::wstring, std::wstring> RawTexts(const std::wstring& resource) {
  std::map<std::wstring, std::wstring> texts;
  XmlElement root = ParseLanguageSource(resource, true).Root();
  for (const TextKey& key : TextKeys) {
    auto group = root.FirstChild(key.group);
    auto element = group ? group->FirstChild(key.key) : std::nullopt;
    if (element) texts[std::wstring(key.group) + L"." + key.key] = element->Text();
  }
  return texts;
}

// The search resumes one character after each hit, so overlapping hits count too.
// "$NEW_LINE$$NEW_LINE$" gives 2.
size_t Count(const std::wstring& text, const std::wstring& what) {
  size_t n = 0;
  for (size_t pos = text.find(what); pos != std::wstring::npos; pos = text.find(what, pos + 1)) ++n;
  return n;
}

// One row of expectations: the caption and key that must stand in the file's Language and
// LanguageKey elements, and the texts allowed to equal the English ones.
struct LanguageFile {
  TLang lang;
  const wchar_t* caption;
  // The key as the file spells it. It is not always a code that LangFromCode accepts: "zh" and
  // "pt-BR" both give English there.
  const char* key;
  // Keys whose text is the same word as in English.
  std::set<std::wstring> sameAsEnglish;
};

// These strings must stay above the table. Objects in one source file are constructed in order of
// definition, and the rows copy them while they are being built.
const std::wstring kDesktop = L"LocationPageTranslation.DialogDesktop";
const std::wstring kComputer = L"LocationPageTranslation.DialogComputer";
const std::wstring kMB = L"LocationPageTranslation.SizeMB";
const std::wstring kGB = L"LocationPageTranslation.SizeGB";

const LanguageFile kLanguageFiles[] = {
    {lEnglish, L"English", "en", {}},
    {lRussian, L"\u0420\u0443\u0441\u0441\u043A\u0438\u0439", "ru", {}},
    {lArabic, L"\u0627\u0644\u0639\u0631\u0628\u064A\u0629", "ar", {}},
    {lChinese, L"\u4E2D\u6587", "zh", {kMB, kGB}},
    {lFrench, L"Fran\u00E7ais", "fr", {L"Common.OK", L"Common.ResultOK", L"LocationPageTranslation.DialogDocuments"}},
    {lGerman,
     L"Deutsch",
     "de",
     {L"Common.OK", L"Common.ResultOK", L"ProgressPageTranslation.ButtonDetails", kDesktop, kComputer, kMB, kGB}},
    {lItalian, L"Italiano", "it", {L"Common.OK", L"Common.ResultOK", L"Common.No", kDesktop, kComputer, kMB, kGB}},
    {lJapanese, L"\u65E5\u672C\u8A9E", "ja", {L"Common.OK", kMB, kGB}},
    {lKorean, L"\uD55C\uAD6D\uC5B4", "ko", {kMB, kGB}},
    {lMalay, L"Bahasa Melayu", "ms", {L"Common.OK", L"Common.ResultOK", kDesktop, kMB, kGB}},
    {lPolish, L"Polski", "pl", {L"Common.OK", L"Common.ResultOK", kMB, kGB}},
    {lPortuguese, L"Portugu\u00EAs", "pt-BR", {L"Common.OK", L"Common.ResultOK", kMB, kGB}},
    {lSpanish, L"Espa\u00F1ol", "es", {L"Common.No", L"DialogMessages.ErrorTitle", kMB, kGB}},
    {lThai, L"\u0E44\u0E17\u0E22", "th", {kMB, kGB}},
    {lTurkish, L"T\u00FCrk\u00E7e", "tr", {kMB, kGB}},
    {lVietnamese, L"Ti\u1EBFng Vi\u1EC7t", "vi", {L"Common.OK", kMB, kGB}},
};

}  // namespace

TEST(LanguageFiles, AllSixteenAreWellFormedAndComplete) {
  win::ComInit com;
  const std::map<std::wstring, std::wstring> english = RawTexts(L"LNG_ENGLISH");
  for (const LanguageFile& f : kLanguageFiles) {
    const std::wstring resource = LanguageResourceName(f.lang);
    SCOPED_TRACE(test::Narrow(resource));
    ASSERT_TRUE(ResourceExists(resource));

    const std::string bytes = ResourceBytes(resource);
    ASSERT_GT(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], '<') << "no byte-order mark or declaration";
    EXPECT_EQ(bytes.find('\n'), bytes.size() - 1) << "one line";
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    EXPECT_EQ(test::Widen(bytes).find(L'\uFFFD'), std::wstring::npos) << "valid UTF-8";

    XmlElement root = ParseLanguageSource(resource, true).Root();
    ASSERT_TRUE(root.FirstChild(L"Language"));
    EXPECT_EQ(root.FirstChild(L"Language")->Text(), f.caption);
    ASSERT_TRUE(root.FirstChild(L"LanguageKey"));
    EXPECT_EQ(test::Narrow(root.FirstChild(L"LanguageKey")->Text()), f.key);

    const std::map<std::wstring, std::wstring> texts = RawTexts(resource);
    EXPECT_EQ(texts.size(), kTextKeyCount);
    for (const TextKey& key : TextKeys) {
      const std::wstring name = std::wstring(key.group) + L"." + key.key;
      SCOPED_TRACE(test::Narrow(name));
      ASSERT_EQ(texts.count(name), 1u);
      const std::wstring& text = texts.at(name);
      const std::wstring& en = english.at(name);
      EXPECT_EQ(text.empty(), name == L"LocationPageTranslation.LabelLocationHint");
      EXPECT_EQ(Count(text, L"$PROGNAME$"), Count(en, L"$PROGNAME$"));
      EXPECT_EQ(Count(text, L"$NEW_LINE$"), Count(en, L"$NEW_LINE$"));
      if (f.lang != lEnglish && !text.empty()) {
        EXPECT_EQ(text == en, f.sameAsEnglish.count(name) == 1) << "untranslated or wrongly listed as same";
      }
    }
  }
}

TEST(LanguageFiles, EnglishResourceHoldsTheDefaults) {
  TPTranslation defaults(lEnglish);
  TPTranslation loaded(lEnglish);
  for (const TextKey& key : TextKeys) key.field(loaded) = L"-";
  ASSERT_TRUE(loaded.Load(L"LNG_ENGLISH", true));
  for (const TextKey& key : TextKeys) {
    // Loaded line breaks are LF CR where the defaults have CR LF.
    std::wstring expected = key.value(defaults);
    for (size_t pos = expected.find(L"\r\n"); pos != std::wstring::npos; pos = expected.find(L"\r\n", pos + 2))
      expected.replace(pos, 2, L"\n\r");
    EXPECT_EQ(key.value(loaded), expected) << test::Narrow(key.key);
  }
}

// A sentence that names a button names it by the button's caption in the same language.
TEST(LanguageFiles, SentencesQuoteTheButtonCaptions) {
  for (const LanguageFile& f : kLanguageFiles) {
    TPTranslation t(f.lang);
    ASSERT_TRUE(t.Load(LanguageResourceName(f.lang), true));
    // The rows hold references into t, so they are valid only within this pass of the loop.
    const struct {
      const char* sentence;
      const std::wstring& text;
      const std::wstring& caption;
    } quotes[] = {
        {"ConfirmTerminate/Retry", t.DialogMessages.ConfirmTerminate, t.Common.retry},
        {"ConfirmTerminate/Cancel", t.DialogMessages.ConfirmTerminate, t.Common.Cancel},
        {"LabelDescription/Next", t.WelcomePageTranslation.LabelDescription, t.ButtonCaptions.Next},
        {"LabelDescriptionUN/Uninstall", t.WelcomePageTranslation.LabelDescriptionUN, t.ButtonCaptions.Uninstall},
        {"LabelLicence/Install", t.LicencePageTranslation.LabelLicence, t.ButtonCaptions.Install},
    };
    for (const auto& q : quotes) EXPECT_NE(q.text.find(q.caption), std::wstring::npos) << f.key << " " << q.sentence;
  }
}

TEST(OwnResources, AppendAtTheStreamPosition) {
  EXPECT_TRUE(ResourceExists(L"lng_german"));
  EXPECT_FALSE(ResourceExists(L"LNG_KLINGON"));
  EXPECT_FALSE(LoadResourceToStream(L"LNG_GERMAN", nullptr));

  win::ComPtr<IStream> stream;
  stream.Attach(SHCreateMemStream(reinterpret_cast<const BYTE*>("ab"), 2));
  LARGE_INTEGER end{};
  stream->Seek(end, STREAM_SEEK_END, nullptr);
  ASSERT_TRUE(LoadResourceToStream(L"LNG_GERMAN", stream.Get()));
  EXPECT_FALSE(LoadResourceToStream(L"LNG_KLINGON", stream.Get()));
  STATSTG stat{};
  stream->Stat(&stat, STATFLAG_NONAME);
  EXPECT_EQ(stat.cbSize.QuadPart, 2 + ResourceBytes(L"LNG_GERMAN").size());
}
