#include "ui/layout_direction.h"

namespace tandu::ui {

namespace {

bool g_rightToLeft = false;

constexpr wchar_t kLeftToRightProperty[] = L"TanduLeftToRight";

void SetMirrored(HWND wnd, bool mirrored) {
  if (GetPropW(wnd, kLeftToRightProperty)) mirrored = false;
  const LONG ex = GetWindowLongW(wnd, GWL_EXSTYLE);
  SetWindowLongW(wnd, GWL_EXSTYLE, mirrored ? (ex | WS_EX_LAYOUTRTL) : (ex & ~WS_EX_LAYOUTRTL));
}

BOOL CALLBACK MirrorChild(HWND wnd, LPARAM mirrored) {
  SetMirrored(wnd, mirrored != 0);
  return TRUE;
}

}  // namespace

void SetRightToLeftLayout(bool rightToLeft) { g_rightToLeft = rightToLeft; }
bool RightToLeftLayout() { return g_rightToLeft; }

void SetKeepsLeftToRight(HWND wnd, bool keeps) {
  if (!keeps) {
    RemovePropW(wnd, kLeftToRightProperty);
    return;
  }
  SetPropW(wnd, kLeftToRightProperty, reinterpret_cast<HANDLE>(1));
  SetMirrored(wnd, false);
}

void SetMirroredTree(HWND wnd, bool mirrored) {
  SetMirrored(wnd, mirrored);
  EnumChildWindows(wnd, MirrorChild, mirrored);
}

}  // namespace tandu::ui
