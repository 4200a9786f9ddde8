#include "ui/glyphs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tandu::ui {

namespace {

constexpr int kSamples = 4;  // supersampling per axis for shapes and symbols

struct Rgb {
  double r, g, b;
};

Rgb ToRgb(COLORREF c) { return {double(GetRValue(c)), double(GetGValue(c)), double(GetBValue(c))}; }

// Coverage of one pixel (0..1) by a shape tested at kSamples x kSamples points.
template <typename Inside>
double Coverage(int px, int py, Inside inside) {
  // The points sit at 1/8, 3/8, 5/8 and 7/8 of the pixel on both axes, so a shape holding 4 of the
  // 16 gives 0.25.
  int hits = 0;
  for (int sy = 0; sy < kSamples; ++sy)
    for (int sx = 0; sx < kSamples; ++sx)
      if (inside(px + (sx + 0.5) / kSamples, py + (sy + 0.5) / kSamples)) ++hits;
  return double(hits) / (kSamples * kSamples);
}

double SegmentDistance(double x, double y, double x1, double y1, double x2, double y2) {
  double dx = x2 - x1, dy = y2 - y1;
  // t runs from 0 at the first end to 1 at the second; clamping it measures points beyond an end
  // to that end, which rounds the tips. The two ends must differ, as the squared length is the
  // divisor.
  double t = std::clamp(((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(x - (x1 + t * dx), y - (y1 + t * dy));
}

// A square 32-bit top-down DIB section; bits points at its pixels (null on failure).
Bitmap TopDownDib(int size, uint32_t** bits) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = size;
  // A negative height puts row 0 at the top; 32-bit rows have no padding, so pixel (x, y) is
  // bits[y * size + x].
  bi.bmiHeader.biHeight = -size;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* p = nullptr;
  Bitmap bmp(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0));
  *bits = bmp ? static_cast<uint32_t*>(p) : nullptr;
  return bmp;
}

// Coverage mask of one text symbol, rendered kSamples times larger and averaged down.
std::vector<double> SymbolMask(wchar_t symbol, int size, double heightFactor, double offsetY) {
  // At size 32 the symbol is drawn on 128 x 128 pixels; a heightFactor of 0.58 gives a font height
  // of 74 and an offsetY of 0.10 moves it 12 pixels down.
  const int big = size * kSamples;
  uint32_t* bits = nullptr;
  Bitmap bmp = TopDownDib(big, &bits);
  std::vector<double> mask(size_t(size) * size, 0.0);
  if (!bmp) return mask;
  const MemoryDC dc = NewMemoryDC();
  SelectedObject selBmp(dc.Get(), bmp.Get());
  Font font(CreateFontW(-int(big * heightFactor), 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                        NONANTIALIASED_QUALITY, 0, L"Tahoma"));
  SelectedObject selFont(dc.Get(), font.Get());
  SetBkColor(dc.Get(), RGB(0, 0, 0));
  SetTextColor(dc.Get(), RGB(255, 255, 255));
  RECT rc{0, int(big * offsetY), big, big + int(big * offsetY)};
  ExtTextOutW(dc.Get(), 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
  DrawTextW(dc.Get(), &symbol, 1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  // GDI may still hold the drawing in its batch; the pixels can be read directly only after a
  // flush.
  GdiFlush();
  const uint32_t* px = bits;
  // White on black makes the three colour bytes equal, so one of them tells whether a point is
  // lit. Each 4 x 4 block adds up in one mask cell.
  for (int y = 0; y < big; ++y)
    for (int x = 0; x < big; ++x)
      mask[size_t(y / kSamples) * size + x / kSamples] += ((px[size_t(y) * big + x] >> 16) & 0xFF) / 255.0;
  for (double& m : mask) m /= kSamples * kSamples;
  return mask;
}

AlphaBitmap MakeBitmap(int size, uint32_t** bits) {
  AlphaBitmap out;
  out.bitmap = TopDownDib(size, bits);
  out.width = out.height = out.bitmap ? size : 0;
  return out;
}

// The colour channels are scaled by alpha before rounding: {247, 183, 36} at 0.5 gives alpha 128
// and the channels 124, 92 and 18.
uint32_t Premultiplied(Rgb c, double alpha) {
  auto ch = [&](double v) { return uint32_t(std::lround(std::clamp(v * alpha, 0.0, 255.0))); };
  return (uint32_t(std::lround(alpha * 255)) << 24) | (ch(c.r) << 16) | (ch(c.g) << 8) | ch(c.b);
}

// A badge: a filled shape with a symbol punched in another colour.
template <typename Inside>
AlphaBitmap Badge(int size, Inside shape, Rgb fill, wchar_t symbol, Rgb symbolColor, double symbolHeight,
                  double symbolOffset) {
  uint32_t* bits = nullptr;
  AlphaBitmap out = MakeBitmap(size, &bits);
  if (!bits) return out;
  std::vector<double> mask = SymbolMask(symbol, size, symbolHeight, symbolOffset);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double a = Coverage(x, y, shape);
      // The symbol is cut off at the shape's edge. After Premultiplied the pixel holds a - s parts
      // of fill and s parts of symbol: with a = 0.5 and s = 0.25, a quarter of each. The 1e-9
      // avoids a division by zero outside the shape.
      double s = std::min(mask[size_t(y) * size + x], a);
      Rgb c{fill.r + (symbolColor.r - fill.r) * s / std::max(a, 1e-9),
            fill.g + (symbolColor.g - fill.g) * s / std::max(a, 1e-9),
            fill.b + (symbolColor.b - fill.b) * s / std::max(a, 1e-9)};
      bits[size_t(y) * size + x] = Premultiplied(c, a);
    }
  }
  return out;
}

// Strokes with round ends, given as segments in the unit square.
AlphaBitmap Strokes(int size, const double (*segments)[4], int count, double width, COLORREF color) {
  uint32_t* bits = nullptr;
  AlphaBitmap out = MakeBitmap(size, &bits);
  if (!bits) return out;
  const double half = width * size / 2;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // The nearest segment decides, so crossing strokes do not add up. The edge fades over one
      // pixel: at size 16 and width 0.13, half is 1.04, with full cover up to a distance of 0.54
      // and none from 1.54 on.
      double d = 1e9;
      for (int i = 0; i < count; ++i) {
        d = std::min(d, SegmentDistance(x + 0.5, y + 0.5, segments[i][0] * size, segments[i][1] * size,
                                        segments[i][2] * size, segments[i][3] * size));
      }
      bits[size_t(y) * size + x] = Premultiplied(ToRgb(color), std::clamp(half - d + 0.5, 0.0, 1.0));
    }
  }
  return out;
}

}  // namespace

AlphaBitmap RenderGlyph(Glyph glyph, int size, COLORREF color) {
  size = std::max(size, 1);
  const double c = size / 2.0, r = size / 2.0 - size / 24.0;
  auto disc = [=](double x, double y) { return (x - c) * (x - c) + (y - c) * (y - c) <= r * r; };
  const Rgb white{255, 255, 255};
  switch (glyph) {
    case Glyph::Warning: {
      const double m = size / 16.0;
      auto triangle = [=](double x, double y) {
        // Apex at the top centre, base along the bottom; inside when below both slanted edges.
        double top = m, bottom = size - m * 1.5, half = (size - 2 * m) / 2;
        if (y < top || y > bottom) return false;
        double w = half * (y - top) / (bottom - top);
        return std::fabs(x - c) <= w;
      };
      return Badge(size, triangle, {247, 183, 36}, L'!', {32, 32, 32}, 0.58, 0.10);
    }
    case Glyph::Error: return Badge(size, disc, {196, 43, 28}, L'\x00D7', white, 0.9, 0.0);
    case Glyph::Information: return Badge(size, disc, {15, 108, 189}, L'i', white, 0.66, 0.0);
    case Glyph::Confirmation: return Badge(size, disc, {15, 108, 189}, L'?', white, 0.66, 0.0);
    case Glyph::Accept: {
      static const double check[][4] = {{0.18, 0.55, 0.40, 0.76}, {0.40, 0.76, 0.82, 0.28}};
      return Strokes(size, check, 2, 0.13, color);
    }
    case Glyph::Refuse: {
      static const double cross[][4] = {{0.25, 0.25, 0.75, 0.75}, {0.75, 0.25, 0.25, 0.75}};
      return Strokes(size, cross, 2, 0.13, color);
    }
    case Glyph::Folder: {
      // The tab on the upper left, the body below it and the front flap's edge.
      static const double folder[][4] = {{0.10, 0.22, 0.38, 0.22}, {0.38, 0.22, 0.48, 0.32}, {0.48, 0.32, 0.90, 0.32},
                                         {0.90, 0.32, 0.90, 0.80}, {0.90, 0.80, 0.10, 0.80}, {0.10, 0.80, 0.10, 0.22},
                                         {0.10, 0.44, 0.90, 0.44}};
      return Strokes(size, folder, 7, 0.09, color);
    }
  }
  return {};
}

void DrawAlphaBitmap(HDC dc, int x, int y, const AlphaBitmap& image) {
  if (!image.bitmap) return;
  const MemoryDC mem = NewMemoryDC();
  SelectedObject sel(mem.Get(), image.bitmap.Get());
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  // In a mirrored window the glyph takes the mirrored place but keeps its own orientation.
  const DWORD layout = GetLayout(dc);
  // GDI_ERROR has all its bits set, LAYOUT_RTL among them, so it is ruled out before the flag is
  // tested.
  const bool mirrored = layout != GDI_ERROR && (layout & LAYOUT_RTL) != 0;
  if (mirrored) SetLayout(dc, layout | LAYOUT_BITMAPORIENTATIONPRESERVED);
  GdiAlphaBlend(dc, x, y, image.width, image.height, mem.Get(), 0, 0, image.width, image.height, blend);
  if (mirrored) SetLayout(dc, layout);
}

}  // namespace tandu::ui
