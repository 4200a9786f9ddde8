// Load: every outcome of reading a language file or resource, and the reading rules.
#include <gtest/gtest.h>

#include <string>

#include "i18n/language_source.h"
#include "i18n/translation.h"
#include "test_support.h"

using namespace tandu;

namespace {

class TranslationLoad : public ::testing::Test {
 protected:
  // Writes a language file holding `groups` (UTF-8) inside <XMLTranslation>.
  std::wstring File(const std::string& groups, const std::string& root = "XMLTranslation") {
    std::wstring path = dir_ / (L"lang" + std::to_wstring(++count_) + L".xml");
    test::WriteFileBytes(path, "<" + root + "><Language>Test</Language>" + groups + "</" + root + ">\r\n");
    return path;
  }

  // The test framework builds a new fixture for each test, so folder and counter start afresh
  // every time.
  test::ScratchDir dir_;
  int count_ = 0;
};

}  // namespace

TEST_F(TranslationLoad, FrenchResourceTranslatesTheLocationErrors) {
  TPTranslation t(lFrench);
  ASSERT_TRUE(t.Load(L"LNG_French", true));  // resource names ignore letter case
  EXPECT_EQ(t.ButtonCaptions.Next, L"Suivant");
  EXPECT_EQ(t.DialogMessages.ErrorTitle, L"Erreur");
  EXPECT_EQ(t.DialogMessages.InvalidInstallPath, L"Tandu ne peut \u00EAtre install\u00E9 que sur un disque dur.");
  EXPECT_EQ(t.DialogMessages.NoSpace, L"Ce lecteur ne dispose pas de suffisamment d'espace pour l'installation.");
  // This text is empty in the translations as well as in the defaults, so an empty field here is
  // no sign of a failed load.
  EXPECT_EQ(t.LocationPageTranslation.LabelLocationHint, L"");
  EXPECT_EQ(t.FinishPageTranslation.CB_Finish.find(L"PROGNAME"), std::wstring::npos);
}

TEST_F(TranslationLoad, Failures) {
  // The result column is what Load must return. The defaults must stand in every row, including
  // the two that succeed: an empty path or name means there is nothing to read, which counts as
  // success.
  struct Case {
    const char* what;
    std::wstring path;
    bool resource;
    bool result;
  };
  test::ScratchDir other;
  const std::wstring plain = dir_ / L"plain.xml";
  // A byte-order mark followed by text without any element, so the input has valid encoding but is
  // not XML.
  test::WriteFileBytes(plain, "\xEF\xBB\xBFplain text");
  const std::wstring empty = dir_ / L"empty.xml";
  test::WriteFileBytes(empty, "");
  const Case cases[] = {
      {"empty path", L"", false, true},
      {"empty resource name", L"", true, true},
      {"missing resource", L"LNG_KLINGON", true, false},
      {"missing file", dir_ / L"none.xml", false, false},
      {"a folder", other.Path(), false, false},
      {"resource name as file", L"LNG_FRENCH", false, false},
      {"not well-formed", File("<Common><OK>Bien</OK></Common"), false, false},
      {"not XML at all", plain, false, false},
      {"empty file", empty, false, false},
  };
  for (const Case& c : cases) {
    TPTranslation t(lFrench);  // not all defaults, to show that Load starts from them
    // Puts "Suivant" in the table first. Finding "Next" after the second load proves that the old
    // texts were dropped and not merely left unread.
    ASSERT_TRUE(t.Load(L"LNG_FRENCH", true));
    EXPECT_EQ(t.Load(c.path, c.resource), c.result) << c.what;
    EXPECT_EQ(t.ButtonCaptions.Next, L"Next") << c.what;
    EXPECT_EQ(t.Common.OK, L"OK") << c.what;
  }
}

// A language file from disk is read up to kMaxLanguageFileBytes; a larger one is refused whole
// and the defaults stand.
TEST_F(TranslationLoad, FileSizeIsCapped) {
  // Pad is no known group, so its content is ignored and can stretch the file to any length.
  const std::string head = "<XMLTranslation><Language>Test</Language><Common><OK>Bien</OK></Common><Pad>";
  const std::string tail = "</Pad></XMLTranslation>";
  const struct {
    unsigned long long size;
    bool result;
  } cases[] = {{kMaxLanguageFileBytes, true}, {kMaxLanguageFileBytes + 1, false}};
  for (const auto& c : cases) {
    const std::wstring path = dir_ / L"sized.xml";
    // The filler is the wanted size less head and tail, which makes the file exactly c.size bytes
    // long. Both files are well-formed and differ by one byte, so only the limit can decide the
    // result.
    test::WriteFileBytes(path, head + std::string(c.size - head.size() - tail.size(), 'x') + tail);
    TPTranslation t(lEnglish);
    EXPECT_EQ(t.Load(path, false), c.result) << c.size;
    // The OK element stands near the start of the file. Still seeing "OK" for the larger file
    // shows that no leading part of it was used.
    EXPECT_EQ(t.Common.OK, c.result ? L"Bien" : L"OK") << c.size;
  }
}

TEST_F(TranslationLoad, ReadingRules) {
  // Each rule has a key of its own in this one file, so a failing line below points to a single
  // rule.
  std::wstring path = File(
      "<LanguageKey>xx</LanguageKey>"
      "<Common><OK>D'accord</OK><Cancel></Cancel><Yes/><No>Non</No><No>Second</No><Unknown>x</Unknown></Common>"
      "<Installation><createshortcut>lower</createshortcut><DeleteFile>a$new_line$b</DeleteFile></Installation>"
      "<ButtonCaptions><Next>Suivant &amp; fin</Next></ButtonCaptions>"
      "<WelcomePageTranslation><LabelTitle>Bienvenue dans $PROGNAME$</LabelTitle>"
      "<LabelDescription>Un.$NEW_LINE$$NEW_LINE$Deux.</LabelDescription></WelcomePageTranslation>"
      "<ButtonCaptions><Prev>second group</Prev></ButtonCaptions>");
  TPTranslation t(lFrench);
  ASSERT_TRUE(t.Load(path, false));  // missing groups and keys are allowed

  EXPECT_EQ(t.Common.OK, L"D'accord");
  EXPECT_EQ(t.Common.Cancel, L"Cancel") << "empty element keeps the default";
  // The short form of an empty element is treated like an opening and closing pair with nothing
  // between them.
  EXPECT_EQ(t.Common.Yes, L"Yes");
  EXPECT_EQ(t.Common.NO, L"Non") << "the first of two equal keys counts";
  EXPECT_EQ(t.Installation.CreateShortcut, L"Creating shortcut") << "names are compared with letter case";
  EXPECT_EQ(t.Installation.DeleteFile, L"a$new_line$b") << "a lower-case marker is text";
  // Entities are decoded before the text reaches the field.
  EXPECT_EQ(t.ButtonCaptions.Next, L"Suivant & fin");
  EXPECT_EQ(t.ButtonCaptions.Prev, L"Prev") << "only the first group of a name is read";
  EXPECT_EQ(t.WelcomePageTranslation.LabelTitle, L"Bienvenue dans Tandu");
  // The marker becomes LF CR; two of them hold a CR LF pair in their middle.
  EXPECT_EQ(t.WelcomePageTranslation.LabelDescription, L"Un.\n\r\n\rDeux.");
  // The file has no DialogMessages group at all, so its fields keep the English default, although
  // the table was created for French.
  EXPECT_EQ(t.DialogMessages.ConfirmCancel, L"Are You sure You want to cancel the installation?");
}

TEST_F(TranslationLoad, OtherDocumentElementNameStillLoads) {
  TPTranslation t(lGerman);
  // The root is called Translation here; Load looks only at the groups inside it.
  EXPECT_TRUE(t.Load(File("<ButtonCaptions><Next>Weiter</Next></ButtonCaptions>", "Translation"), false));
  EXPECT_EQ(t.ButtonCaptions.Next, L"Weiter");
}

TEST_F(TranslationLoad, WhiteSpaceAroundTextsIsNotPartOfThem) {
  TPTranslation t(lGerman);
  ASSERT_TRUE(
      t.Load(File("<ButtonCaptions>\r\n  <Next>  Weiter </Next>\r\n  <Prev>   </Prev>\r\n</ButtonCaptions>"), false));
  EXPECT_EQ(t.ButtonCaptions.Next, L"Weiter");
  EXPECT_EQ(t.ButtonCaptions.Prev, L"Prev");
}
