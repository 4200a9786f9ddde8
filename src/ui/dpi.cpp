/*
 * Finds the DPI a window is shown at and scales rectangles edge by edge through the single-value
 * Px.
 */
#include "ui/dpi.h"

#include "ui/gdi_handles.h"

namespace tandu::ui {

namespace {

template <typename Fn>
Fn User32Proc(const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

}  // namespace

RECT DpiScale::Px(const RECT& units) const {
  return RECT{Px(units.left), Px(units.top), Px(units.right), Px(units.bottom)};
}

UINT WindowDpi(HWND wnd) {
  // GetDpiForWindow exists from Windows 10 1607 on.
  static const auto getDpiForWindow = User32Proc<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
  if (getDpiForWindow && wnd) {
    if (UINT dpi = getDpiForWindow(wnd)) return dpi;
  }
  // Without the function, a window or a nonzero answer, the screen DC's vertical DPI is used, then
  // 96.
  const int dpi = GetDeviceCaps(WindowDC(nullptr).Get(), LOGPIXELSY);
  return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

}  // namespace tandu::ui
