/*
 * Scales rectangles and finds a window's DPI, falling back to the screen's and then to 96.
 */
#include "ui/dpi.h"

#include "sysutil/win_handles.h"
#include "ui/gdi_handles.h"

namespace tandu::ui {

// Edges round separately, so rectangles sharing an edge still meet, but widths may differ from
// Px(width): at 144 DPI, 1..2 becomes 2..3, while Px(1) is 2.
RECT DpiScale::Px(const RECT& units) const {
  return RECT{Px(units.left), Px(units.top), Px(units.right), Px(units.bottom)};
}

UINT WindowDpi(HWND wnd) {
  // GetDpiForWindow exists from Windows 10 1607 on.
  static const auto getDpiForWindow =
      win::Proc<UINT(WINAPI*)(HWND)>(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow");
  if (getDpiForWindow && wnd) {
    // Zero means the call failed, as for an invalid handle; the screen's DPI then serves.
    if (UINT dpi = getDpiForWindow(wnd)) return dpi;
  }
  const int dpi = GetDeviceCaps(WindowDC(nullptr).Get(), LOGPIXELSY);
  return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

}  // namespace tandu::ui
