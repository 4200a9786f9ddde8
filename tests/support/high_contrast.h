// The two high-contrast schemes Windows ships, given to the skin through its seam (Wine never
// reports high contrast), and a look at a window's pixels: the body is the scheme's window colour
// and nothing else than the scheme's colours (and their blends at text edges) is drawn, apart from
// the rectangles of pictures left out.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/skin.h"

namespace tandu::test {

struct ContrastScheme {
  const wchar_t* name;  // for screenshot names
  ui::SkinSystemCalls queries;
};

inline COLORREF HighContrastBlackColor(int index) {
  switch (index) {
    case COLOR_WINDOW:
    case COLOR_BTNFACE:
    case COLOR_HIGHLIGHTTEXT: return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT: return RGB(26, 235, 255);
    case COLOR_HOTLIGHT: return RGB(255, 255, 0);
    case COLOR_GRAYTEXT: return RGB(63, 242, 63);
    default: return RGB(255, 255, 255);
  }
}

inline COLORREF HighContrastWhiteColor(int index) {
  switch (index) {
    case COLOR_WINDOW:
    case COLOR_BTNFACE:
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_HIGHLIGHT: return RGB(55, 0, 110);
    case COLOR_HOTLIGHT: return RGB(0, 0, 159);
    case COLOR_GRAYTEXT: return RGB(96, 0, 0);
    default: return RGB(0, 0, 0);
  }
}

inline const std::vector<ContrastScheme>& ContrastSchemes() {
  static const std::vector<ContrastScheme> schemes = {
      {L"black", {[] { return true; }, HighContrastBlackColor}},
      {L"white", {[] { return true; }, HighContrastWhiteColor}},
  };
  return schemes;
}

struct ContrastLook {
  double windowShare = 0;   // pixels in the scheme's window colour
  double foreignShare = 1;  // pixels no blend of two scheme colours explains
};

// Samples every third pixel of the window's client area on the screen (it must be visible and on top),
// leaving out the screen rectangles in pictures.
inline ContrastLook LookAt(HWND wnd, const ui::SkinSystemCalls& scheme, const std::vector<RECT>& pictures = {}) {
  const int indexes[] = {COLOR_WINDOW,    COLOR_WINDOWTEXT,    COLOR_BTNFACE,  COLOR_BTNTEXT,
                         COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT, COLOR_HOTLIGHT, COLOR_GRAYTEXT};
  std::vector<COLORREF> colours;
  for (int i : indexes) colours.push_back(scheme.sysColor(i));
  const COLORREF window = scheme.sysColor(COLOR_WINDOW);
  // Distance of c from the segment between a and b, per channel at most.
  const auto onBlend = [](COLORREF c, COLORREF a, COLORREF b) {
    const int ca[3] = {GetRValue(a), GetGValue(a), GetBValue(a)};
    const int cb[3] = {GetRValue(b), GetGValue(b), GetBValue(b)};
    const int cc[3] = {GetRValue(c), GetGValue(c), GetBValue(c)};
    for (int step = 0; step <= 32; ++step) {
      int worst = 0;
      for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(ca[k] + (cb[k] - ca[k]) * step / 32 - cc[k]));
      if (worst <= 12) return true;
    }
    return false;
  };
  // The client area: without a window manager nobody draws the frame.
  RECT rc{};
  GetClientRect(wnd, &rc);
  MapWindowPoints(wnd, nullptr, reinterpret_cast<POINT*>(&rc), 2);
  HDC screen = GetDC(nullptr);
  int all = 0, inWindow = 0, foreign = 0;
  for (int y = rc.top; y < rc.bottom; y += 3) {
    for (int x = rc.left; x < rc.right; x += 3) {
      const POINT pt{x, y};
      if (std::any_of(pictures.begin(), pictures.end(), [&](const RECT& r) { return PtInRect(&r, pt); })) continue;
      const COLORREF c = GetPixel(screen, x, y);
      ++all;
      if (c == window) ++inWindow;
      bool explained = false;
      for (size_t a = 0; a < colours.size() && !explained; ++a)
        for (size_t b = a; b < colours.size() && !explained; ++b) explained = onBlend(c, colours[a], colours[b]);
      if (!explained) ++foreign;
    }
  }
  ReleaseDC(nullptr, screen);
  ContrastLook look;
  if (all) look = {double(inWindow) / all, double(foreign) / all};
  return look;
}

}  // namespace tandu::test
