#include "sysutil/code_pages.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "test_support.h"

using namespace tandu;
using tandu::test::Narrow;

namespace {

// Every code page converts, those that refuse the no-best-fit flag (UTF-8, which a system may take
// as its OEM code page) included; the result is told as inexact exactly when it reads back as
// other text.
TEST(CodePages, ConvertWithOrWithoutTheNoBestFitFlag) {
  const struct {
    unsigned codePage;
    const wchar_t* text;
    const char* bytes;
    bool inexact;
  } cases[] = {
      {CP_UTF8, L"Caf\u00e9 \u4e91", "Caf\xC3\xA9 \xE4\xBA\x91", false},
      {CP_UTF8, L"T\xD800", "T\xEF\xBF\xBD", true},  // a lone surrogate becomes U+FFFD
      {CP_UTF7, L"Caf\u00e9", "Caf+AOk-", false},
      {437, L"Caf\u00e9", "Caf\x82", false},
      {437, L"T\u4e91", "T?", true},
      {437, L"T\u201c", "T?", true},  // best fit would make it a quote
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.codePage) + " " + Narrow(c.text));
    bool inexact = !c.inexact;
    EXPECT_EQ(ToCodePage(c.text, c.codePage, &inexact), c.bytes);
    EXPECT_EQ(inexact, c.inexact);
  }
}

}  // namespace
