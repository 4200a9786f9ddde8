// Language selection without its window: codes, captions, the table of the chosen language.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "i18n/caption_reader.h"
#include "i18n/language_selection.h"
#include "i18n/language_source.h"
#include "sysutil/resource_bytes.h"
#include "sysutil/win_handles.h"
#include "test_support.h"

using namespace tandu;

TEST(LanguageSelection, LangFromCode) {
  const struct {
    const wchar_t* code;
    TLang lang;
  } cases[] = {
      {L"En", lEnglish},    {L"ru", lRussian},    {L"CN", lChinese}, {L"zh", lEnglish}, {L"pt", lPortuguese},
      {L"pt-BR", lEnglish}, {L"VI", lVietnamese}, {L"nl", lEnglish}, {L"", lEnglish},
  };
  for (const auto& c : cases) EXPECT_EQ(LangFromCode(c.code), c.lang) << test::Narrow(c.code);
}

TEST(LanguageSelection, CaptionsFromResources) {
  // The array is shared by the whole process, so it is emptied first; captions left by an earlier
  // test could otherwise satisfy the checks.
  LanguageCaptions.fill(L"");
  LoadLanguageCaptions(true);
  EXPECT_EQ(LanguageCaptions[lEnglish], L"English");
  EXPECT_EQ(LanguageCaptions[lRussian], L"\u0420\u0443\u0441\u0441\u043A\u0438\u0439");
  EXPECT_EQ(LanguageCaptions[lGerman], L"Deutsch");
  EXPECT_EQ(LanguageCaptions[lChinese], L"\u4E2D\u6587");
  EXPECT_EQ(LanguageCaptions[lVietnamese], L"Ti\u1EBFng Vi\u1EC7t");
}

// The caption read from a file's bytes without the XML parser; no value sends the file to the
// parser.
TEST(LanguageSelection, TheCaptionReaderAnswersOnlyTheFormItKnows) {
  const struct {
    const char* xml;
    std::optional<std::wstring> caption;
  } cases[] = {
      {"<XMLTranslation><Language>English</Language><LanguageKey>en</LanguageKey>", L"English"},
      {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- c -->\n<T a='x>'>\n  <Language >\n Русский "
       "\t</Language >",
       L"Русский"},
      {"<T><Language>A &amp; B &lt;&#x4E2D;&#25991;&gt; &quot;&apos;</Language>", L"A & B <中文> \"'"},
      {"<T><Language>\xF0\x9F\x8C\x8D</Language>", L"\U0001F30D"},
      {"<T><Language/><Common/>", L""},
      {"<T><Language>  </Language>", L""},
      {"<?xml version=\"1.0\" encoding=\"windows-1251\"?><T><Language>x</Language>", std::nullopt},
      {"<!DOCTYPE T><T><Language>x</Language>", std::nullopt},
      {"<T><Common/><Language>x</Language>", std::nullopt},
      {"<T><LanguageKey>en</LanguageKey>", std::nullopt},
      // An element whose name only starts with "Language" is another first child.
      {"<T><LanguageKey/><Language>x</Language>", std::nullopt},
      {"<T><LanguageKey>en</Language>", std::nullopt},
      {"<T><Languages a='1'>x</Language>", std::nullopt},
      {"<T><Language>a<b/>c</Language>", std::nullopt},
      {"<T><Language><![CDATA[x]]></Language>", std::nullopt},
      {"<T><Language>&nbsp;</Language>", std::nullopt},
      {"<T><Language>\xC0\xAF</Language>", std::nullopt},  // overlong
      {"<T><Language>\xE4\xB8</Language>", std::nullopt},  // cut short
      {"<T><Language>Fran", std::nullopt},
      {"T<Language>x</Language>", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(c.caption, ReadLeadingCaption(c.xml)) << c.xml;
}

// Every embedded language file is one the reader answers, with the parser's caption.
TEST(LanguageSelection, TheReaderGivesTheParsersCaptionForEveryResource) {
  win::ComInit com;
  for (int i = 0; i < kLangCount; ++i) {
    const std::wstring name = LanguageResourceName(static_cast<TLang>(i));
    const std::optional<std::wstring> read = ReadLeadingCaption(OwnResourceBytes(name));
    // Must stop the test, since the optional is dereferenced below.
    ASSERT_TRUE(read.has_value()) << test::Narrow(name);
    const std::optional<XmlElement> parsed = ParseLanguageSource(name, true).Root().FirstChild(L"Language");
    ASSERT_TRUE(parsed.has_value()) << test::Narrow(name);
    EXPECT_EQ(test::Narrow(parsed->Text()), test::Narrow(*read)) << test::Narrow(name);
  }
}

TEST(LanguageSelection, CaptionsFromTheLanguageFolder) {
  const std::wstring folder = test::ExeDir() + L"Language";
  test::RemoveTree(folder);
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  test::WriteFileBytes(folder + L"\\German.xml",
                       "<XMLTranslation><Language>Deutsch (Datei)</Language></XMLTranslation>");
  test::WriteFileBytes(folder + L"\\French.xml", "<XMLTranslation><Language>Fran");  // not well-formed
  test::WriteFileBytes(folder + L"\\Italian.xml", "<XMLTranslation><Language/></XMLTranslation>");
  test::WriteFileBytes(folder + L"\\Thai.xml",
                       "<Other><Common/><Language>Thai $NEW_LINE$ $PROGNAME$</Language></Other>");

  LoadLanguageCaptions(false);
  test::RemoveTree(folder);

  EXPECT_EQ(LanguageCaptions[lGerman], L"Deutsch (Datei)");
  EXPECT_EQ(LanguageCaptions[lFrench], L"French");
  EXPECT_EQ(LanguageCaptions[lItalian], L"Italian");
  EXPECT_EQ(LanguageCaptions[lThai], L"Thai $NEW_LINE$ $PROGNAME$") << "taken unchanged";
  EXPECT_EQ(LanguageCaptions[lRussian], L"\u0420\u0443\u0441\u0441\u043A\u0438\u0439") << "no file: built-in name";
}

TEST(LanguageSelection, CreateTranslationLoadsTheLanguageResource) {
  std::unique_ptr<TPTranslation> german = CreateTranslation(lGerman);
  EXPECT_EQ(german->Lang(), lGerman);
  // Language() is the built-in name of the language, not the caption "Deutsch" that the list
  // shows.
  EXPECT_EQ(german->Language(), L"German");
  EXPECT_EQ(german->ButtonCaptions.Next, L"Weiter");
  EXPECT_EQ(german->DialogMessages.ErrorTitle, L"Fehler");

  std::unique_ptr<TPTranslation> english = CreateTranslation(LangFromCode(L"En"));
  EXPECT_EQ(english->Language(), L"English");
  EXPECT_EQ(english->ButtonCaptions.Next, L"Next");
}
