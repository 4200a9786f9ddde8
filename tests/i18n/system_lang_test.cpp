// GetSystemLang under the user-interface language the run was started with (see CMakeLists).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "i18n/language_selection.h"
#include "test_support.h"

using namespace tandu;

TEST(SystemLang, FollowsTheUserInterfaceLanguage) {
  const char* expectedIso = std::getenv("TANDU_TEST_UI_LANG");
  ASSERT_NE(expectedIso, nullptr) << "run through ctest, which sets the process language";

  wchar_t iso[16] = L"";
  GetLocaleInfoW(GetUserDefaultUILanguage(), LOCALE_SISO639LANGNAME, iso, 16);
  ASSERT_EQ(test::Narrow(iso), expectedIso) << "the run did not get the language it was started with";

  // Chinese answers "zh", the table's Chinese ("cn" for the client and the report); Dutch is none
  // of the sixteen.
  const std::map<std::string, TLang> expected = {{"de", lGerman}, {"ru", lRussian}, {"zh", lChinese}, {"nl", lEnglish}};
  ASSERT_EQ(expected.count(expectedIso), 1u);
  EXPECT_EQ(GetSystemLang(), expected.at(expectedIso));
}
