#include "wizard/page_banner.h"

#include "wizard/page_form.h"
#include "wizard/wizard_art.h"

namespace tandu {

void PlaceBanner(ui::Image& banner, ui::Bevel& bevel) {
  banner.SetBounds(0, 0, PageForm::kWidth, 57);
  banner.SetPainter(PaintPageBanner);
  bevel.SetBounds(0, 57, PageForm::kWidth, 4);
}

}  // namespace tandu
