// Language selection without its window: codes, captions, the table of the chosen language.
#include <gtest/gtest.h>

#include "i18n/language_selection.h"
#include "test_support.h"

using namespace tandu;

TEST(LanguageSelection, LangFromCode) {
  const struct {
    const wchar_t* code;
    TLang lang;
  } cases[] = {
      {L"En", lEnglish}, {L"ru", lRussian}, {L"CN", lChinese}, {L"zh", lEnglish}, {L"pt", lPortuguese},
      {L"pt-BR", lEnglish}, {L"VI", lVietnamese}, {L"nl", lEnglish}, {L"", lEnglish},
  };
  for (const auto& c : cases) EXPECT_EQ(LangFromCode(c.code), c.lang) << test::Narrow(c.code);
}

TEST(LanguageSelection, CaptionsFromResources) {
  LanguageCaptions.fill(L"");
  LoadLanguageCaptions(true);
  EXPECT_EQ(LanguageCaptions[lEnglish], L"English");
  EXPECT_EQ(LanguageCaptions[lRussian], L"\u0420\u0443\u0441\u0441\u043A\u0438\u0439");
  EXPECT_EQ(LanguageCaptions[lGerman], L"Deutsch");
  EXPECT_EQ(LanguageCaptions[lChinese], L"\u4E2D\u6587");
  EXPECT_EQ(LanguageCaptions[lVietnamese], L"Ti\u1EBFng Vi\u1EC7t");
}

TEST(LanguageSelection, CaptionsFromTheLanguageFolder) {
  const std::wstring folder = test::ExeDir() + L"Language";
  test::RemoveTree(folder);
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  test::WriteFileBytes(folder + L"\\German.xml", "<XMLTranslation><Language>Deutsch (Datei)</Language></XMLTranslation>");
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
  EXPECT_EQ(german->Language(), L"German");
  EXPECT_EQ(german->ButtonCaptions.Next, L"Weiter");
  EXPECT_EQ(german->DialogMessages.ErrorTitle, L"Fehler");

  std::unique_ptr<TPTranslation> english = CreateTranslation(LangFromCode(L"En"));
  EXPECT_EQ(english->Language(), L"English");
  EXPECT_EQ(english->ButtonCaptions.Next, L"Next");
}
