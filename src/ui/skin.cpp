#include "ui/skin.h"
#include "ui/text_layout.h"

#include <map>

#include "ui/gdi_handles.h"

namespace tandu::ui {

namespace {
bool SystemHighContrast();
COLORREF SystemColor(int index);
}  // namespace

SkinSystemCalls SkinSystemServices = {SystemHighContrast, SystemColor};

namespace {

SkinPalette FlatPalette() {
  SkinPalette p{};
  p.highContrast = false;
  p.window = RGB(255, 255, 255);
  p.text = RGB(27, 27, 27);
  p.textDisabled = RGB(160, 160, 160);
  p.buttonFace = RGB(246, 246, 246);
  p.buttonHot = RGB(236, 236, 236);
  p.buttonPressed = RGB(224, 224, 224);
  p.border = RGB(204, 204, 204);
  p.borderHot = RGB(160, 160, 160);
  p.accent = RGB(15, 108, 189);
  p.accentHot = RGB(17, 94, 163);
  p.accentPressed = RGB(12, 59, 94);
  p.accentText = RGB(255, 255, 255);
  p.track = RGB(224, 224, 224);
  p.link = RGB(15, 108, 189);
  p.banner = RGB(243, 246, 250);
  p.bannerText = RGB(27, 27, 27);
  return p;
}

bool SystemHighContrast() {
  HIGHCONTRASTW hc{};
  hc.cbSize = sizeof(hc);
  // cbSize has to be set before the call. A failed query counts as high contrast off.
  return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(hc), &hc, 0) && (hc.dwFlags & HCF_HIGHCONTRASTON);
}

COLORREF SystemColor(int index) { return GetSysColor(index); }

SkinPalette SystemPalette() {
  const auto sys = SkinSystemServices.sysColor;
  SkinPalette p{};
  p.highContrast = true;
  p.window = sys(COLOR_WINDOW);
  p.text = sys(COLOR_WINDOWTEXT);
  p.textDisabled = sys(COLOR_GRAYTEXT);
  p.buttonFace = p.buttonHot = p.buttonPressed = sys(COLOR_BTNFACE);
  p.border = p.borderHot = sys(COLOR_WINDOWTEXT);
  p.accent = p.accentHot = p.accentPressed = sys(COLOR_HIGHLIGHT);
  p.accentText = sys(COLOR_HIGHLIGHTTEXT);
  p.track = sys(COLOR_WINDOWTEXT);
  p.link = sys(COLOR_HOTLIGHT);
  p.banner = sys(COLOR_WINDOW);
  p.bannerText = sys(COLOR_WINDOWTEXT);
  return p;
}

bool HighContrastOn() { return SkinSystemServices.highContrast(); }

// RefreshSkin() assigns into this one object, so a reference obtained from Skin() stays valid and
// shows the new colours.
SkinPalette& CurrentPalette() {
  static SkinPalette palette = HighContrastOn() ? SystemPalette() : FlatPalette();
  return palette;
}

std::map<COLORREF, Brush>& Brushes() {
  static std::map<COLORREF, Brush> brushes;
  return brushes;
}

// RoundRect takes the width and height of the corner ellipse, hence the doubling: a radius of 4 is
// passed as 8. The selections are declared after the brush and pen, so they are destroyed before
// them.
void FillRounded(HDC dc, const RECT& rc, COLORREF fill, COLORREF frame, int radius) {
  Brush brush(CreateSolidBrush(fill));
  Pen pen(CreatePen(PS_SOLID, 1, frame));
  SelectedObject b(dc, brush.Get());
  SelectedObject p(dc, pen.Get());
  RoundRect(dc, rc.left, rc.top, rc.right, rc.bottom, radius * 2, radius * 2);
}

// x is the left edge but y the vertical middle: size 16 at y 20 starts at 12.
void DrawGlyphCentered(HDC dc, Glyph glyph, int x, int y, int size, COLORREF color) {
  DrawAlphaBitmap(dc, x, y - size / 2, RenderGlyph(glyph, size, color));
}

}  // namespace

const SkinPalette& Skin() { return CurrentPalette(); }

ScopedSkinSystem::ScopedSkinSystem(SkinSystemCalls queries) : saved_(SkinSystemServices) {
  SkinSystemServices = queries;
  RefreshSkin();
}

ScopedSkinSystem::~ScopedSkinSystem() {
  SkinSystemServices = saved_;
  RefreshSkin();
}

void RefreshSkin() {
  CurrentPalette() = HighContrastOn() ? SystemPalette() : FlatPalette();
  // Cached handles end here; the next SkinBrush() call for a colour makes a new one.
  Brushes().clear();
}

HBRUSH SkinBrush(COLORREF color) {
  // A new colour gets an empty entry first. If the brush cannot be created the entry stays empty,
  // null is returned and the next call tries again.
  Brush& b = Brushes()[color];
  if (!b) b.Reset(CreateSolidBrush(color));
  return b.Get();
}

void PaintButton(HDC dc, RECT rc, const std::wstring& caption, const ButtonFace& face, const Glyph* glyph,
                 const DpiScale& scale, FontSet& fonts) {
  const SkinPalette& s = Skin();
  // The rounded face leaves the corners of rc uncovered, so the background is painted first.
  FillRect(dc, &rc, SkinBrush(s.window));
  COLORREF fill = s.buttonFace, frame = s.border, text = s.text;
  // Disabled wins over default, and pressed wins over hot: a disabled default button gets the
  // plain face with a grey caption.
  if (face.isDefault && !face.disabled) {
    fill = face.pressed ? s.accentPressed : face.hot ? s.accentHot : s.accent;
    frame = fill;
    text = s.accentText;
  } else if (face.disabled) {
    text = s.textDisabled;
  } else {
    fill = face.pressed ? s.buttonPressed : face.hot ? s.buttonHot : s.buttonFace;
    frame = face.hot || face.pressed ? s.borderHot : s.border;
  }
  if (s.highContrast && face.focused) frame = s.accent;
  FillRounded(dc, rc, fill, frame, scale.Px(SkinMetrics::kCornerRadius));
  if (face.focused) {
    // Focus: an inner ring, white on the accent face, accent on the plain one.
    RECT ring = rc;
    InflateRect(&ring, -scale.Px(2), -scale.Px(2));
    FillRounded(dc, ring, fill, face.isDefault ? s.accentText : s.accent, scale.Px(SkinMetrics::kCornerRadius - 1));
    if (face.isDefault) {
      InflateRect(&ring, -1, -1);
      FillRounded(dc, ring, fill, fill, scale.Px(SkinMetrics::kCornerRadius - 1));
    }
  }
  // Set before the layout draws, because the access key's underline takes its colour from the dc.
  SetTextColor(dc, text);
  // The font already selected into dc is the base font, so the caller must select it before
  // painting.
  TextLayout layout(dc, fonts, static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT)), caption,
                    kTextPrefix | kTextVCenter | (face.hidePrefix ? kTextHidePrefix : 0));
  const SIZE textSize = caption.empty() ? SIZE{0, 0} : layout.Measure(0);
  int glyphSize = glyph ? scale.Px(SkinMetrics::kButtonGlyph) : 0;
  int gap = glyph && !caption.empty() ? scale.Px(SkinMetrics::kGlyphGap) : 0;
  int total = glyphSize + gap + textSize.cx;
  // Glyph, gap and caption are centred as one group. With a width of 100, glyph 16, gap 6 and
  // caption 40, the total is 62: the glyph starts at 19 and the caption at 41.
  int x = rc.left + ((rc.right - rc.left) - total) / 2;
  int midY = (rc.top + rc.bottom) / 2;
  if (glyph) DrawGlyphCentered(dc, *glyph, x, midY, glyphSize, text);
  // Exactly as wide as the caption, so it lands in the same place whether Draw() aligns left or
  // right.
  RECT out{x + glyphSize + gap, rc.top, x + glyphSize + gap + textSize.cx, rc.bottom};
  // Only the caption moves when pressed; the glyph has already been drawn.
  if (face.pressed) OffsetRect(&out, 0, 1);
  if (!caption.empty()) layout.Draw(out);
}

void PaintCheckBox(HDC dc, RECT rc, const std::wstring& caption, bool checked, const ButtonFace& face,
                   const DpiScale& scale, FontSet& fonts) {
  const SkinPalette& s = Skin();
  FillRect(dc, &rc, SkinBrush(s.window));
  int box = scale.Px(SkinMetrics::kBoxSize);
  int top = (rc.top + rc.bottom - box) / 2;
  RECT boxRc{rc.left + 1, top, rc.left + 1 + box, top + box};
  COLORREF frame = face.disabled ? s.textDisabled : checked ? s.accent : face.hot ? s.borderHot : s.borderHot;
  FillRounded(dc, boxRc, checked ? (face.disabled ? s.textDisabled : s.accent) : s.window, frame, scale.Px(2));
  if (checked) DrawAlphaBitmap(dc, boxRc.left, boxRc.top, RenderGlyph(Glyph::Accept, box, s.accentText));
  SetTextColor(dc, face.disabled ? s.textDisabled : s.text);
  TextLayout layout(dc, fonts, static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT)), caption,
                    kTextPrefix | kTextVCenter | (face.hidePrefix ? kTextHidePrefix : 0));
  const SIZE measure = layout.Measure(0);
  RECT textRc{boxRc.right + scale.Px(6), rc.top, rc.right, rc.bottom};
  // Narrowed to the caption's width, so that a right-aligned draw still starts beside the box.
  RECT shown{textRc.left, textRc.top, std::min<LONG>(textRc.right, textRc.left + measure.cx), textRc.bottom};
  layout.Draw(shown);
  if (face.focused) {
    // The focus frame hugs the text, not the control: for text 14 high in a control from 0 to 20
    // it runs from 2 to 18.
    RECT focus{textRc.left - 2, (rc.top + rc.bottom) / 2 - measure.cy / 2 - 1, textRc.left + measure.cx + 2, 0};
    focus.bottom = focus.top + measure.cy + 2;
    PaintFrame(dc, focus, s.accent);
  }
}

void PaintProgress(HDC dc, RECT rc, int position, int minimum, int maximum) {
  const SkinPalette& s = Skin();
  // High contrast: the window colour inside a frame in the text colour, so an empty bar never
  // reads as a full one.
  FillRect(dc, &rc, SkinBrush(s.highContrast ? s.window : s.track));
  if (s.highContrast) {
    PaintFrame(dc, rc, s.border);
    InflateRect(&rc, -1, -1);
  }
  // An empty or reversed range draws no fill and never reaches the division. A position past the
  // maximum is held at it: 25 of 0 to 100 on a 200-pixel bar fills 50.
  if (maximum > minimum && position > minimum) {
    RECT fill = rc;
    fill.right = rc.left + MulDiv(rc.right - rc.left, std::min(position, maximum) - minimum, maximum - minimum);
    FillRect(dc, &fill, SkinBrush(s.accent));
  }
}

RECT PaintListFace(HDC dc, RECT rc, const ButtonFace& face, const DpiScale& scale) {
  const SkinPalette& s = Skin();
  FillRect(dc, &rc, SkinBrush(s.window));
  COLORREF frame = face.disabled ? s.textDisabled : face.focused ? s.accent : face.hot ? s.borderHot : s.border;
  FillRounded(dc, rc, s.window, frame, scale.Px(SkinMetrics::kCornerRadius));
  if (face.focused) {
    // A thicker bottom edge marks the focused list, as flat fields do.
    RECT line{rc.left + scale.Px(2), rc.bottom - scale.Px(2), rc.right - scale.Px(2), rc.bottom - 1};
    FillRect(dc, &line, SkinBrush(s.accent));
  }
  // Chevron: two strokes, drawn as a small "v".
  int size = scale.Px(10);
  int cx = rc.right - scale.Px(14);
  int cy = (rc.top + rc.bottom) / 2;
  Pen pen(CreatePen(PS_SOLID, std::max(1, scale.Px(1)), face.disabled ? s.textDisabled : s.text));
  SelectedObject p(dc, pen.Get());
  // At 96 DPI size is 10, so the strokes go from (cx-5, cy-2) down to (cx, cy+2) and up to (cx+5,
  // cy-2).
  POINT v[3] = {{cx - size / 2, cy - size / 4}, {cx, cy + size / 4}, {cx + size / 2, cy - size / 4}};
  Polyline(dc, v, 3);
  // The item's area stops half a chevron's width before the chevron's left tip.
  return RECT{rc.left + scale.Px(8), rc.top + 1, cx - size, rc.bottom - 1};
}

void PaintBevel(HDC dc, RECT rc, const DpiScale& scale) {
  FillRect(dc, &rc, SkinBrush(Skin().window));
  // At least one pixel, so the line cannot vanish when scaled down.
  RECT line{rc.left, rc.top, rc.right, rc.top + std::max(1, scale.Px(1))};
  FillRect(dc, &line, SkinBrush(Skin().track));
}

void PaintFrame(HDC dc, RECT rc, COLORREF color) {
  HBRUSH brush = SkinBrush(color);
  FrameRect(dc, &rc, brush);
}

}  // namespace tandu::ui
