// The fonts of a window: a face for Thai as large as its letters need to read beside the skin's.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "ui/fonts.h"
#include "ui/gdi_handles.h"

using namespace tandu::ui;

namespace {

// The ink height in pixels of character c in font.
int InkHeight(HFONT font, wchar_t c) {
  const WindowDC screen(nullptr);
  SelectedObject sel(screen.Get(), font);
  GLYPHMETRICS gm{};
  const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  if (GetGlyphOutlineW(screen.Get(), c, GGO_METRICS, &gm, 0, nullptr, &identity) == GDI_ERROR) return 0;
  return static_cast<int>(gm.gmBlackBoxY);
}

// Thai's consonants stand midway between the skin's lower-case letters and its capitals (within
// a pixel), at both DPIs, in the font of a whole Thai text and in the run fallback of the normal
// font; a Latin text keeps the skin's font. (At the skin's size Loma's consonants stood only as
// tall as Tahoma's "x", 6 pixels to its capitals' 8 at 96 DPI: the Thai pages read a size
// smaller than the Latin ones.)
TEST(Fonts, ThaiLettersStandBetweenTheSkinsLowerCaseLettersAndCapitals) {
  const std::wstring thai = L"\u0E15\u0E34\u0E14\u0E15\u0E31\u0E49\u0E07 Tandu";
  for (UINT dpi : {96u, 144u}) {
    SCOPED_TRACE(dpi);
    FontSet fonts(dpi);
    const int x = InkHeight(fonts.Normal(), L'x');
    const int capital = InkHeight(fonts.Normal(), L'H');
    ASSERT_GT(capital, x);
    const int midway = (x + capital) / 2;
    EXPECT_EQ(fonts.Normal(), fonts.ForText(L"Install Tandu"));
    const HFONT whole = fonts.ForText(thai);
    EXPECT_NEAR(midway, InkHeight(whole, 0x0E19), 1);
    HFONT run = nullptr;
    const WindowDC screen(nullptr);
    for (HFONT candidate : fonts.Candidates(fonts.Normal())) {
      SelectedObject sel(screen.Get(), candidate);
      if (FontCoversText(screen.Get(), L"\u0E19")) {
        run = candidate;
        break;
      }
    }
    ASSERT_NE(nullptr, run);
    EXPECT_NEAR(midway, InkHeight(run, 0x0E19), 1);
    EXPECT_GT(InkHeight(run, 0x0E19), x) << "larger than at the skin's size";
  }
}

}  // namespace
