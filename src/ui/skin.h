// The setup's one look: every colour and metric of its windows, and the painting of the
// native controls the skin draws over (buttons, check boxes, progress bars, list faces, bevels).
// When Windows runs in high-contrast mode the palette is the system's colours.
#pragma once

#include <windows.h>

#include <string>

#include "ui/dpi.h"
#include "ui/fonts.h"
#include "ui/glyphs.h"

namespace tandu::ui {

struct SkinPalette {
  bool highContrast;
  COLORREF window;  // form and page background
  COLORREF text;
  COLORREF textDisabled;
  COLORREF buttonFace;  // normal button
  COLORREF buttonHot;
  COLORREF buttonPressed;
  COLORREF border;  // buttons, boxes, list face, memo
  COLORREF borderHot;
  COLORREF accent;  // default button, checked box, progress, focus
  COLORREF accentHot;
  COLORREF accentPressed;
  COLORREF accentText;  // text on accent
  COLORREF track;       // progress track, bevel line
  COLORREF link;
  COLORREF banner;  // banner panels
  COLORREF bannerText;
};

// Metrics in 96-DPI units.
struct SkinMetrics {
  static constexpr int kCornerRadius = 4;  // buttons, list face
  static constexpr int kBoxSize = 13;      // check box square
  static constexpr int kButtonGlyph = 16;  // glyph drawn beside a button caption
  static constexpr int kGlyphGap = 6;      // glyph to caption
};

// What the skin asks the system. Tests replace it (ScopedSkinSystem) to show high contrast, which
// Wine never reports. Main thread.
struct SkinSystemCalls {
  bool (*highContrast)();
  COLORREF (*sysColor)(int index);
};
extern SkinSystemCalls SkinSystemServices;

// Replaces the queries and re-reads the palette; the destructor restores both.
class ScopedSkinSystem {
 public:
  explicit ScopedSkinSystem(SkinSystemCalls queries);
  ~ScopedSkinSystem();
  ScopedSkinSystem(const ScopedSkinSystem&) = delete;
  ScopedSkinSystem& operator=(const ScopedSkinSystem&) = delete;

 private:
  SkinSystemCalls saved_;
};

// The palette in force; Refresh() re-reads it after a system colour or contrast change.
const SkinPalette& Skin();
void RefreshSkin();

// One solid brush per palette colour, owned by the skin (never delete).
HBRUSH SkinBrush(COLORREF color);

struct ButtonFace {
  bool hot, pressed, focused, disabled, isDefault;
  bool hidePrefix;  // keyboard cues off: no underlined access key
};

// A push button: rounded flat face, optional glyph left of the centred caption. The caption is
// drawn in runs (text_layout.h) based on the font selected into dc, its "&" marking the access key.
void PaintButton(HDC dc, RECT rc, const std::wstring& caption, const ButtonFace& face, const Glyph* glyph,
                 const DpiScale& scale, FontSet& fonts);
// A check box: the square, its check mark and the caption beside it (as a button's caption).
void PaintCheckBox(HDC dc, RECT rc, const std::wstring& caption, bool checked, const ButtonFace& face,
                   const DpiScale& scale, FontSet& fonts);
// A progress bar: flat track with the filled part.
void PaintProgress(HDC dc, RECT rc, int position, int minimum, int maximum);
// The closed face of a drop-down list: frame and chevron (the item is drawn by the caller into
// the rectangle returned).
RECT PaintListFace(HDC dc, RECT rc, const ButtonFace& face, const DpiScale& scale);
// A one-pixel line along the top of rc.
void PaintBevel(HDC dc, RECT rc, const DpiScale& scale);
// A 1-unit frame in the border colour (memo, boxes).
void PaintFrame(HDC dc, RECT rc, COLORREF color);

}  // namespace tandu::ui
