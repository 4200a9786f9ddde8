// The access keys given to translated captions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"
#include "ui/access_keys.h"

using namespace tandu;

TEST(AccessKeys, FirstFreeLetterOrTheLatinKeyInParentheses) {
  struct Case {
    const char* what;
    std::vector<ui::KeyedCaption> captions;
    std::vector<std::wstring> expected;
  };
  const Case cases[] = {
      {"English",
       {{L"Next", L'N'}, {L"Prev", L'P'}, {L"Install", L'I'}, {L"Finish", L'F'}},
       {L"&Next", L"&Prev", L"&Install", L"&Finish"}},
      {"taken letters move on, case ignored",
       {{L"Next", L'N'}, {L"new", L'W'}, {L"NN", L'X'}},
       {L"&Next", L"n&ew", L"NN"}},
      {"Russian",
       {{L"\u0414\u0430\u043B\u0435\u0435", L'N'}, {L"\u0434\u0430", L'Y'}},
       {L"&\u0414\u0430\u043B\u0435\u0435", L"\u0434&\u0430"}},
      {"Japanese and Korean",
       {{L"\u6B21\u3078", L'N'}, {L"\uB2E4\uC74C", L'P'}},
       {L"\u6B21\u3078(&N)", L"\uB2E4\uC74C(&P)"}},
      {"Arabic and Thai in place",
       {{L"\u0627\u0644\u062A\u0627\u0644\u064A", L'N'}, {L"\u0E16\u0E31\u0E14\u0E44\u0E1B", L'P'}},
       {L"&\u0627\u0644\u062A\u0627\u0644\u064A", L"&\u0E16\u0E31\u0E14\u0E44\u0E1B"}},
      {"a key of the caller's kept and counted",
       {{L"Sa&ve", L'V'}, {L"View", L'W'}, {L"", L'E'}},
       {L"Sa&ve", L"V&iew", L""}},
      {"symbols before the letter", {{L"< 1 Back", L'B'}}, {L"< 1 &Back"}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, ui::WithAccessKeys(c.captions)) << c.what;
}
