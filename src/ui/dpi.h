// Screen scaling. Every position and size of a window is written in 96-DPI units; DpiScale is
// the one place that turns them into pixels for a window's DPI (and pixels back into units).
#pragma once

#include <windows.h>

namespace tandu::ui {

class DpiScale {
 public:
  explicit DpiScale(UINT dpi = 96) : dpi_(dpi ? dpi : 96) {}

  UINT Dpi() const { return dpi_; }
  // 96-DPI units -> pixels, rounded to the nearest pixel.
  int Px(int units) const { return MulDiv(units, static_cast<int>(dpi_), 96); }
  RECT Px(const RECT& units) const;
  // Pixels -> 96-DPI units: nearest, or the smallest that holds the pixels (for measured text).
  int Units(int px) const { return MulDiv(px, 96, static_cast<int>(dpi_)); }
  int UnitsCeil(int px) const { return (px * 96 + static_cast<int>(dpi_) - 1) / static_cast<int>(dpi_); }

 private:
  UINT dpi_;
};

// The DPI a window is shown at (per-monitor where the system knows it), else the system's.
UINT WindowDpi(HWND wnd);

}  // namespace tandu::ui
