/*
 * Checks that the terms and privacy addresses join the configured site host, a fixed page and the
 * language's code.
 */
#include "wizard/welcome_links.h"

#include <gtest/gtest.h>

#include "build_settings.h"
#include "test_support.h"

using namespace tandu;
using tandu::test::Narrow;

namespace {

TEST(WelcomeLinks, TermsAndPolicyInTheTranslationsLanguage) {
  const std::string site = "https://" + Narrow(kWebSiteHost);
  const struct {
    TLang lang;
    const char* code;
  } cases[] = {
      {lGerman, "de"},  {lChinese, "cn"},  // the table's code, not the ISO "zh"
      {lEnglish, "en"}, {lPortuguese, "pt"}, {lVietnamese, "vi"}, {static_cast<TLang>(99), "en"},  // out of range
  };
  // Both addresses must carry the same code: lChinese ends in locale=cn, and 99, which names no
  // language, falls back to locale=en.
  for (const auto& c : cases) {
    EXPECT_EQ(Narrow(TermsAddress(c.lang)), site + "/terms.jsp?locale=" + c.code);
    EXPECT_EQ(Narrow(PolicyAddress(c.lang)), site + "/privacy.jsp?locale=" + c.code);
  }
}

}  // namespace
