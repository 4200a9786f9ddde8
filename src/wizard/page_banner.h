// The banner and the line under it at the top of the location and progress pages.
#pragma once

#include "ui/controls.h"

namespace tandu {

// The banner fills the page's width, 57 units high; the bevel (4 units, top line) lies under it.
void PlaceBanner(ui::Image& banner, ui::Bevel& bevel);

}  // namespace tandu
