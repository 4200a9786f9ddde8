// A wizard page: a borderless panel embedded in a sheet of the wizard's page control, with the two
// hooks the wizard calls around a move. Main thread.
#pragma once

#include "ui/controls.h"
#include "wizard/install_pages.h"

namespace tandu {

class PageForm : public ui::Panel {
 public:
  // The page fills its sheet: 504 x 324 units.
  static constexpr int kWidth = 504;
  static constexpr int kHeight = 324;

  explicit PageForm(ui::Container& sheet) : ui::Panel(sheet) { SetBounds(0, 0, kWidth, kHeight); }
  // Before the page becomes the shown one; false skips it in the direction of the move.
  virtual bool OnBeforePage(TInstallPage /*APageType*/, bool /*AForward*/) { return true; }
  // Before the shown page is left; false keeps it.
  virtual bool OnAfterPage(TInstallPage /*APageType*/, bool /*AForward*/) { return true; }
};

}  // namespace tandu
