// Text in runs: the face of each run, the access key's mark, and where lines break in scripts
// that write words without spaces (Thai), keep them whole (Korean) or break between ideographs.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "ui/fonts.h"
#include "ui/gdi_handles.h"
#include "ui/text_layout.h"

using namespace tandu::ui;

namespace {

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { dc_ = GetDC(nullptr); }
  void TearDown() override { ReleaseDC(nullptr, dc_); }
  // The face name of a font.
  static std::wstring FaceOf(HFONT font) {
    LOGFONTW lf{};
    GetObjectW(font, sizeof lf, &lf);
    return lf.lfFaceName;
  }
  HDC dc_ = nullptr;
  FontSet fonts_{96};
};

// A text that mixes a script with Latin letters, digits and punctuation: the Latin run keeps the
// skin's face, the script's run takes a face that has it, and nothing is left without a glyph.
TEST_F(TextLayoutTest, EachScriptRunTakesAFaceThatHasIt) {
  struct Case {
    const wchar_t* text;
    const wchar_t* scriptPart;  // a character of the run in another script
  };
  const Case cases[] = {
      {L"Tandu \u0E08\u0E30\u0E15\u0E34\u0E14\u0E15\u0E31\u0E49\u0E07: < 50 MB >", L"\u0E08"},
      {L"Tandu \u3092\u30A4\u30F3\u30B9\u30C8\u30FC\u30EB: 50 MB", L"\u3092"},
      {L"Tandu \uC124\uCE58 (50 MB)", L"\uC124"},
      {L"Tandu \u0633\u064A\u062A\u0645 \u062A\u062B\u0628\u064A\u062A: 50 MB", L"\u0633"},
  };
  for (const Case& c : cases) {
    const std::wstring text = c.text;
    TextLayout layout(dc_, fonts_, fonts_.Bold(), text, 0);
    EXPECT_TRUE(layout.Covered()) << "a face for every run";
    ASSERT_FALSE(layout.Runs().empty());
    EXPECT_EQ(fonts_.Bold(), layout.Runs().front().font) << "\"Tandu\" in the skin's face";
    const size_t at = text.find(c.scriptPart);
    for (const TextRun& run : layout.Runs()) {
      if (at < run.start || at >= run.start + run.length) continue;
      SelectedObject sel(dc_, run.font);
      EXPECT_TRUE(FontCoversText(dc_, text.substr(run.start, run.length))) << "the script's run";
      LOGFONTW lf{};
      GetObjectW(run.font, sizeof lf, &lf);
      EXPECT_EQ(FW_BOLD, lf.lfWeight) << "the fallback face keeps the weight";
    }
  }
}

// Punctuation and spaces between two runs of different faces stay with the run before them when
// its face has them, on either side of the script.
TEST_F(TextLayoutTest, NeutralCharactersTakeTheFaceOfTheRunBeforeThem) {
  struct Case {
    const wchar_t* text;
    wchar_t before;  // a character of the run before the neutral ones
  };
  const Case cases[] = {
      {L"Tandu: \u3092\u30A4", L'T'},      {L"\u3092\u30A4: Tandu", L'\u3092'}, {L"Tandu: \uC124\uCE58", L'T'},
      {L"\uC124\uCE58: Tandu", L'\uC124'}, {L"Tandu: \u0E08\u0E30", L'T'},      {L"\u0E08\u0E30: Tandu", L'\u0E08'},
  };
  for (const Case& c : cases) {
    const std::wstring text = c.text;
    TextLayout layout(dc_, fonts_, fonts_.Normal(), text, 0);
    auto fontAt = [&](size_t at) -> HFONT {
      for (const TextRun& run : layout.Runs())
        if (at >= run.start && at < run.start + run.length) return run.font;
      return nullptr;
    };
    const size_t colon = text.find(L':');
    ASSERT_NE(fontAt(text.find(c.before)), fontAt(text.size() - 1)) << "two faces meet here";
    EXPECT_EQ(fontAt(text.find(c.before)), fontAt(colon)) << "the colon, at " << colon;
    EXPECT_EQ(fontAt(text.find(c.before)), fontAt(colon + 1)) << "the space after it";
  }
}

TEST_F(TextLayoutTest, TheAccessKeyMarkIsNotShown) {
  EXPECT_EQ(L"Next >", TextLayout(dc_, fonts_, fonts_.Normal(), L"&Next >", kTextPrefix).Shown());
  EXPECT_EQ(L"R&D", TextLayout(dc_, fonts_, fonts_.Normal(), L"R&&D", kTextPrefix).Shown());
  EXPECT_EQ(L"a&b", TextLayout(dc_, fonts_, fonts_.Normal(), L"a&b", 0).Shown());
  // A break point mark shows nothing.
  EXPECT_EQ(L"\u0E44\u0E1F\u0E25\u0E4C\u0E19\u0E35\u0E49",
            TextLayout(dc_, fonts_, fonts_.Normal(), L"\u0E44\u0E1F\u0E25\u0E4C\u200B\u0E19\u0E35\u0E49", 0).Shown());
}

// Lines wrapped at a narrow width: every line starts where the script allows a break.
TEST_F(TextLayoutTest, LinesBreakWhereTheScriptAllows) {
  struct Case {
    const char* name;
    std::wstring text;
    bool (*allowedStart)(const std::wstring& shown, size_t at);
  };
  const auto afterSpace = [](const std::wstring& s, size_t at) { return at > 0 && s[at - 1] == L' '; };
  const Case cases[] = {
      // Korean: only at spaces, never inside a word.
      {"Korean",
       L"\uCEF4\uD4E8\uD130\uB97C \uB2E4\uC2DC \uC2DC\uC791\uD558\uC9C0 \uC54A\uACE0 \uAD00\uB828 "
       L"\uC2DC\uC2A4\uD15C \uD30C\uC77C\uC744 \uC5C5\uB370\uC774\uD2B8\uD560 \uC218 \uC788\uB3C4\uB85D",
       afterSpace},
      // Thai: at the marked word boundaries and spaces.
      {"Thai",
       L"\u0E15\u0E31\u0E27\u200B\u0E0A\u0E48\u0E27\u0E22\u200B\u0E15\u0E34\u0E14\u0E15\u0E31\u0E49\u0E07\u200B"
       L"\u0E08\u0E30\u200B\u0E41\u0E19\u0E30\u0E19\u0E33\u200B\u0E04\u0E38\u0E13\u200B\u0E15\u0E25\u0E2D\u0E14"
       L"\u200B\u0E02\u0E31\u0E49\u0E19\u0E15\u0E2D\u0E19 Tandu",
       [](const std::wstring&, size_t at) {
         static const size_t starts[] = {3, 7, 14, 16, 21, 24, 28, 36};  // words in the shown text
         for (size_t w : starts)
           if (w == at) return true;
         return false;
       }},
      // English: at spaces.
      {"English", L"The setup wizard will guide you through the installation of Tandu on this computer", afterSpace},
  };
  for (const Case& c : cases) {
    TextLayout layout(dc_, fonts_, fonts_.Normal(), c.text, kTextWrap);
    const auto lines = layout.LineRanges(70);
    EXPECT_GT(lines.size(), 2u) << c.name;
    for (size_t i = 1; i < lines.size(); ++i)
      EXPECT_TRUE(c.allowedStart(layout.Shown(), lines[i].first))
          << c.name << " line " << i << " at " << lines[i].first;
    for (const auto& line : lines) {
      SIZE size =
          TextLayout(dc_, fonts_, fonts_.Normal(), layout.Shown().substr(line.first, line.second - line.first), 0)
              .Measure(0);
      EXPECT_LE(size.cx, 70) << c.name << " fits unless one word is wider";
    }
  }
  // A word wider than the line is broken at its edge rather than cut.
  TextLayout longWord(dc_, fonts_, fonts_.Normal(), L"Tandu_Installation_Folder_Name_That_Goes_On", kTextWrap);
  EXPECT_GT(longWord.LineRanges(60).size(), 1u);
}

}  // namespace
