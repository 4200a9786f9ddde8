// The direction of the forms: right to left mirrors a form and everything in it
// (WS_EX_LAYOUTRTL, which child windows inherit), so left and right swap as a user of a
// right-to-left language expects. Main thread.
#pragma once

#include <windows.h>

namespace tandu::ui {

// The direction of the forms created from here on; off at start. Set it on the main thread before
// the forms of other threads are created.
void SetRightToLeftLayout(bool rightToLeft);
bool RightToLeftLayout();
// A window inside a mirrored form that keeps the left-to-right layout (a path reads from its
// drive letter on); false removes the mark, which must go before the window is destroyed.
void SetKeepsLeftToRight(HWND wnd, bool keeps);
// Mirrors wnd and every window inside it (or takes the mirroring off), except the windows that
// keep the left-to-right layout.
void SetMirroredTree(HWND wnd, bool mirrored);

}  // namespace tandu::ui
