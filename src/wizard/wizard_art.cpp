#include "wizard/wizard_art.h"

#include <algorithm>
#include <cmath>

#include "ui/fonts.h"
#include "ui/gdi_handles.h"
#include "ui/skin.h"

namespace tandu {

namespace {

using ui::Brush;
using ui::SelectedObject;

COLORREF Mix(COLORREF a, COLORREF b, int num, int den) {
  auto ch = [&](int x, int y) { return x + (y - x) * num / (den ? den : 1); };
  return RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)), ch(GetBValue(a), GetBValue(b)));
}

void FillVertical(HDC dc, const RECT& rc, COLORREF top, COLORREF bottom) {
  const int h = rc.bottom - rc.top;
  for (int y = 0; y < h; ++y) {
    Brush b(CreateSolidBrush(Mix(top, bottom, y, h - 1)));
    RECT row{rc.left, rc.top + y, rc.right, rc.top + y + 1};
    FillRect(dc, &row, b.Get());
  }
}

void Disc(HDC dc, int cx, int cy, int r) { Ellipse(dc, cx - r, cy - r, cx + r + 1, cy + r + 1); }

// -1 in a mirrored window's DC, else 1: the product's mark is drawn with its horizontal offsets
// turned, so that the window's mirroring shows it the right way round.
int Facing(HDC dc) {
  const DWORD layout = GetLayout(dc);
  return layout != GDI_ERROR && (layout & LAYOUT_RTL) ? -1 : 1;
}

// The product's cloud, width w pixels, its base line at (cx, baseY).
void DrawCloud(HDC dc, int cx, int baseY, int w, COLORREF fill) {
  Brush brush(CreateSolidBrush(fill));
  SelectedObject b(dc, brush.Get());
  SelectedObject p(dc, GetStockObject(NULL_PEN));
  const int d = Facing(dc);
  const int h = w * 30 / 100;
  RoundRect(dc, cx - w / 2, baseY - h, cx + w / 2, baseY, h, h);
  Disc(dc, cx - d * w * 18 / 100, baseY - h, w * 20 / 100);
  Disc(dc, cx + d * w * 8 / 100, baseY - h - w * 6 / 100, w * 27 / 100);
  Disc(dc, cx + d * w * 32 / 100, baseY - h + w * 4 / 100, w * 14 / 100);
}

// Two arcs with arrow heads: the sync mark, inside a circle of radius r around (cx, cy).
void DrawSyncMark(HDC dc, int cx, int cy, int r, COLORREF color, int stroke) {
  ui::Pen pen(CreatePen(PS_SOLID, stroke, color));
  SelectedObject p(dc, pen.Get());
  SelectedObject b(dc, GetStockObject(NULL_BRUSH));
  const int d = Facing(dc);
  // Each arc a quarter turn, counter-clockwise on the screen, as a line through its points (an
  // Arc call's direction would depend on how the system mirrors it).
  auto arc = [&](double fromDegrees) {
    constexpr int kSteps = 24;
    POINT points[kSteps + 1];
    for (int i = 0; i <= kSteps; ++i) {
      const double a = (fromDegrees + 90.0 * i / kSteps) * 3.14159265358979 / 180.0;
      points[i] = {cx + d * static_cast<int>(std::lround(r * std::cos(a))),
                   cy - static_cast<int>(std::lround(r * std::sin(a)))};
    }
    Polyline(dc, points, kSteps + 1);
  };
  arc(18.43);   // from the right, a third of r above the centre, to the top
  arc(198.43);  // from the left, a third of r below the centre, to the bottom
  Brush fill(CreateSolidBrush(color));
  SelectedObject f(dc, fill.Get());
  const int a = r / 2 + stroke;
  POINT head1[3] = {
      {cx + d * (r - a), cy - r / 4}, {cx + d * (r + a / 2), cy - r / 4}, {cx + d * (r - a / 4), cy + a / 2}};
  POINT head2[3] = {
      {cx + d * (-r + a), cy + r / 4}, {cx + d * (-r - a / 2), cy + r / 4}, {cx + d * (-r + a / 4), cy - a / 2}};
  SelectedObject np(dc, GetStockObject(NULL_PEN));
  Polygon(dc, head1, 3);
  Polygon(dc, head2, 3);
}

}  // namespace

void PaintWelcomeSide(HDC dc, const RECT& rect, const ui::DpiScale& scale) {
  const ui::SkinPalette& skin = ui::Skin();
  if (skin.highContrast) {
    FillRect(dc, &rect, ui::SkinBrush(skin.window));
    return;
  }
  const COLORREF top = RGB(36, 132, 214), bottom = RGB(12, 70, 140);
  FillVertical(dc, rect, top, bottom);
  const int w = rect.right - rect.left;
  const int cx = rect.left + w / 2;
  {
    // Soft rings behind the cloud.
    Brush ring(CreateSolidBrush(Mix(top, RGB(255, 255, 255), 1, 8)));
    SelectedObject b(dc, ring.Get());
    SelectedObject p(dc, GetStockObject(NULL_PEN));
    Disc(dc, rect.left - scale.Px(20), rect.bottom - scale.Px(30), scale.Px(90));
    Brush ring2(CreateSolidBrush(Mix(top, RGB(255, 255, 255), 1, 12)));
    SelectedObject b2(dc, ring2.Get());
    Disc(dc, rect.right + scale.Px(10), rect.top + scale.Px(40), scale.Px(70));
  }
  const int baseY = rect.top + scale.Px(150);
  DrawCloud(dc, cx, baseY, scale.Px(112), RGB(255, 255, 255));
  DrawSyncMark(dc, cx + scale.Px(2), baseY - scale.Px(22), scale.Px(14), top, std::max(2, scale.Px(3)));
}

void PaintWelcomeBackdrop(HDC dc, const RECT& rect, const ui::DpiScale& scale) {
  const ui::SkinPalette& skin = ui::Skin();
  FillRect(dc, &rect, ui::SkinBrush(skin.window));
  if (skin.highContrast) return;
  // Two soft waves below the description, left of the links.
  Brush wave(CreateSolidBrush(RGB(232, 241, 251)));
  Brush wave2(CreateSolidBrush(RGB(214, 230, 248)));
  SelectedObject p(dc, GetStockObject(NULL_PEN));
  {
    SelectedObject b(dc, wave.Get());
    Ellipse(dc, rect.left - scale.Px(60), rect.bottom - scale.Px(22), rect.left + scale.Px(200),
            rect.bottom + scale.Px(60));
  }
  SelectedObject b(dc, wave2.Get());
  Ellipse(dc, rect.left - scale.Px(40), rect.bottom - scale.Px(10), rect.left + scale.Px(120),
          rect.bottom + scale.Px(60));
}

void PaintPageBanner(HDC dc, const RECT& rect, const ui::DpiScale& scale) {
  const ui::SkinPalette& skin = ui::Skin();
  if (skin.highContrast) {
    // The system's colours: no picture, the name in the text colour.
    FillRect(dc, &rect, ui::SkinBrush(skin.window));
  } else {
    FillVertical(dc, rect, RGB(36, 132, 214), RGB(20, 96, 176));
    const int baseY = rect.top + scale.Px(42);
    const int cx = rect.right - scale.Px(44);
    DrawCloud(dc, cx, baseY, scale.Px(52), RGB(255, 255, 255));
    DrawSyncMark(dc, cx + scale.Px(1), baseY - scale.Px(10), scale.Px(7), RGB(36, 132, 214), std::max(1, scale.Px(2)));
  }
  // The product's name at the left, in the title font's size.
  ui::Font font(CreateFontW(ui::SkinFontHeight(scale.Dpi(), 14), 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH,
                            ui::SkinFont::kFace));
  SelectedObject f(dc, font.Get());
  SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, skin.highContrast ? skin.bannerText : RGB(255, 255, 255));
  RECT text{rect.left + scale.Px(16), rect.top, rect.right, rect.bottom};
  DrawTextW(dc, L"Tandu", -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

}  // namespace tandu
