// The translation table's built-in texts, its constructors, the key-reading step and Save.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "i18n/translation.h"
#include "i18n/translation_texts.h"
#include "i18n/xml_document.h"
#include "test_support.h"

using namespace tandu;

// Takes the translation table through its life: created with English defaults, filled from a
// source, saved, loaded back, published and freed. TextKeys links each group and key name to a
// field, which lets the tests walk the whole table without naming its members. Reading asks a
// TTranslationSource for one text after another, so a source that throws shows what remains after
// an error. The published table is state of the whole process, and the test that sets it also
// frees it.
TEST(Translation, DefaultsAreExpandedAndJoinedByCrLf) {
  TPTranslation t(lEnglish);
  EXPECT_EQ(t.DialogMessages.ConfirmTerminate,
            L"Tandu is still running. Close it and click \"Retry\" to continue or click \"Cancel\" to abort process.");
  EXPECT_EQ(t.FinishPageTranslation.CB_Finish, L"Launch Tandu");
  EXPECT_EQ(t.WelcomePageTranslation.LabelDescriptionUN,
            L"Setup will guide you through the uninstallation of Tandu\r\n\r\n"
            L"Before starting the uninstallation, make sure Tandu is not running.\r\n\r\n"
            L"Click Uninstall to continue.");
  // Eight characters: the five of the name, a space, the dash and another space.
  EXPECT_EQ(t.WelcomePageTranslation.LabelDescription.substr(0, 8), L"Tandu \u2014 ");
  EXPECT_EQ(t.LocationPageTranslation.LabelLocationHint, L"");
  // The keys whose fields differ in letter case.
  EXPECT_EQ(t.Common.NO, L"No");
  EXPECT_EQ(t.Common.retry, L"Retry");
  EXPECT_EQ(t.Installation.CreateShortcut, L"Creating shortcut");
}

TEST(Translation, EveryKeyHasItsOwnField) {
  TPTranslation t(lEnglish);
  for (const TextKey& key : TextKeys) key.field(t) = std::wstring(key.group) + L"." + key.key;
  for (const TextKey& key : TextKeys) EXPECT_EQ(key.value(t), std::wstring(key.group) + L"." + key.key);
  EXPECT_EQ(t.ProgressPageTranslation.ButtonDetails, L"ProgressPageTranslation.ButtonDetails");
}

TEST(Translation, CommonBaseHasNoDefaults) {
  TPTranslationCommon t(lEnglish);
  EXPECT_EQ(t.Common.OK, L"");
  // An empty path succeeds here too, but this class has no default texts to put in place, so the
  // fields stay empty.
  EXPECT_TRUE(t.Load(L"", false));
  EXPECT_EQ(t.Common.OK, L"");
}

TEST(Translation, CreateByName) {
  struct Case {
    std::wstring name;
    TLang lang;
    std::wstring file;
  };
  // Names are matched against the built-in ones without regard to letter case, Cyrillic included.
  // Anything else gives English. The file name uses the English word even where the built-in name
  // does not, as in Russian.xml.
  const std::vector<Case> cases = {
      {L"\u0440\u0443\u0441\u0441\u043A\u0438\u0439", lRussian, L"Russian.xml"},  // lower-case Cyrillic
      {L"GERMAN", lGerman, L"German.xml"},
      {L"Vietnamese", lVietnamese, L"Vietnamese.xml"},
      {L"Russian", lEnglish, L"English.xml"},  // Russian's built-in name is Cyrillic
      {L"Klingon", lEnglish, L"English.xml"},
      {L"", lEnglish, L"English.xml"},
  };
  for (const Case& c : cases) {
    TPTranslation t(c.name);
    EXPECT_EQ(t.Lang(), c.lang) << test::Narrow(c.name);
    EXPECT_EQ(t.LanguageFile(), c.file) << test::Narrow(c.name);
    // The name is kept as it was passed in, even when it matched no language and Lang() fell back
    // to English.
    EXPECT_EQ(t.Language(), c.name);
    EXPECT_EQ(t.ButtonCaptions.Next, L"Next");
  }
}

TEST(Translation, CreateByLangUsesTheBuiltInName) {
  TPTranslation arabic(lArabic);
  EXPECT_EQ(arabic.Language(), L"Arabic");
  EXPECT_EQ(arabic.LanguageFile(), L"Arabic.xml");
  EXPECT_EQ(TPTranslation(lRussian).Language(), L"\u0420\u0443\u0441\u0441\u043A\u0438\u0439");
}

namespace {

// Answers every key with "<Key>!" and fails at the key named failAt.
class FailingSource : public TranslationSource {
 public:
  explicit FailingSource(std::wstring failAt) : failAt_(std::move(failAt)) {}
  std::optional<std::wstring> KeyText(const std::wstring&, const std::wstring& key) const override {
    if (key == failAt_) throw XmlError("read error");
    return key + L"!$NEW_LINE$$progname$";
  }

 private:
  std::wstring failAt_;
};

}  // namespace

TEST(Translation, ErrorPartWayKeepsWhatWasRead) {
  TPTranslation t(lEnglish);
  // ReadTexts turns the exception into false. ConfirmCancel and OverwriteFile are read before
  // ExtractFile and keep their new texts; ExtractFile and the later LabelFinish keep their
  // defaults.
  EXPECT_FALSE(t.ReadTexts(FailingSource(L"ExtractFile")));
  EXPECT_EQ(t.DialogMessages.ConfirmCancel, L"ConfirmCancel!\n\rTandu");
  EXPECT_EQ(t.Installation.OverwriteFile, L"OverwriteFile!\n\rTandu");
  EXPECT_EQ(t.Installation.ExtractFile, L"Copying file");
  EXPECT_EQ(t.FinishPageTranslation.LabelFinish, L"Congratulations!");

  EXPECT_TRUE(t.ReadTexts(FailingSource(L"none")));
  EXPECT_EQ(t.FinishPageTranslation.LabelFinish, L"LabelFinish!\n\rTandu");
}

TEST(Translation, SaveWritesEnglishHeaderAndExpandedTexts) {
  test::ScratchDir dir;
  TPTranslation t(lFrench);
  t.ButtonCaptions.Next = L"Suivant";
  // LF CR is the order that Load produces and that Save turns back into a marker.
  t.Common.Cancel = L"a\n\rb";
  ASSERT_TRUE(t.Save(dir / L"out.xml"));
  std::string xml = test::ReadFileBytes(dir / L"out.xml");

  // Searching backwards from position 0 can match only at the very start, so this tests how the
  // file begins. The header says English although the table was made for French.
  EXPECT_EQ(xml.rfind("<XMLTranslation><Language>English</Language><LanguageKey>en</LanguageKey><DialogMessages>"
                      "<ConfirmCancel>Are You sure",
                      0),
            0u)
      << xml.substr(0, 200);
  EXPECT_NE(xml.find("<Next>Suivant</Next>"), std::string::npos);
  EXPECT_NE(xml.find("<Cancel>a$NEW_LINE$b</Cancel>"), std::string::npos);
  EXPECT_NE(xml.find("<LabelTitle>Welcome to the Tandu Setup</LabelTitle>"), std::string::npos);
  EXPECT_NE(xml.find("<ErrorTitle>Error</ErrorTitle>"), std::string::npos);
  // The program name is saved as plain text; its marker is not restored.
  EXPECT_EQ(xml.find("PROGNAME"), std::string::npos);
  // CR LF CR LF: only the middle LF CR is a marker.
  EXPECT_NE(xml.find("web.&#13;$NEW_LINE$\nSetup will"), std::string::npos);
  EXPECT_EQ(xml.find("<?xml"), std::string::npos);

  // Reading the file back must restore both kinds of line break. The CR is written as a character
  // reference because an XML parser turns a bare CR into LF.
  TPTranslation back(lEnglish);
  ASSERT_TRUE(back.Load(dir / L"out.xml", false));
  EXPECT_EQ(back.ButtonCaptions.Next, L"Suivant");
  EXPECT_EQ(back.Common.Cancel, L"a\n\rb");
  EXPECT_EQ(back.WelcomePageTranslation.LabelDescription, t.WelcomePageTranslation.LabelDescription);
}

TEST(Translation, SaveToAnUnwritablePathFails) {
  test::ScratchDir dir;
  TPTranslation t(lEnglish);
  // The parent folder does not exist, and Save does not create it. The next line passes the path
  // of an existing folder, which cannot be written as a file.
  EXPECT_FALSE(t.Save(dir / L"missing\\out.xml"));
  EXPECT_FALSE(t.Save(dir.Path()));
}

TEST(Translation, PublishedTableIsReadUntilFreed) {
  EXPECT_EQ(Translation(), nullptr);
  // Ownership moves to the published table, so the pointer from Translation() must not be used
  // after FreeTranslation.
  PublishTranslation(std::make_unique<TPTranslation>(lGerman));
  ASSERT_NE(Translation(), nullptr);
  EXPECT_EQ(Translation()->Lang(), lGerman);
  FreeTranslation();
  EXPECT_EQ(Translation(), nullptr);
}
