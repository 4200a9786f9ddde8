// The wizard's pictures, drawn in code at the pixel size of the place they fill (crisp at any
// DPI): the welcome page's side picture and its backdrop, and the banner over the other pages.
#pragma once

#include <windows.h>

#include "ui/dpi.h"

namespace tandu {

// The tall picture left of the welcome text: a sky gradient with the product's cloud.
void PaintWelcomeSide(HDC dc, const RECT& rect, const ui::DpiScale& scale);
// The welcome page's backdrop right of the side picture: the window colour with soft waves along
// its bottom edge (the labels stand above them).
void PaintWelcomeBackdrop(HDC dc, const RECT& rect, const ui::DpiScale& scale);
// The banner over the location and progress pages: a light band with the product's cloud and name.
void PaintPageBanner(HDC dc, const RECT& rect, const ui::DpiScale& scale);

}  // namespace tandu
