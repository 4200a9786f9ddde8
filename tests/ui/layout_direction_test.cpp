// Right to left mirrors a form, its panels and fields, except a field that keeps left to right.
#include <gtest/gtest.h>
#include <windows.h>

#include "ui/controls.h"
#include "ui/form.h"
#include "ui/layout_direction.h"

using namespace tandu;

namespace {

bool Mirrored(HWND wnd) { return (GetWindowLongW(wnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0; }

// A form made right to left, and one made left to right and turned afterwards (the wizard, made
// before the language is chosen): the form, its panel and the name field are mirrored, the path
// field (marked left to right) is not; turned back, nothing is.
TEST(LayoutDirection, AFieldMarkedLeftToRightStaysUnmirroredInAMirroredForm) {
  for (bool madeRightToLeft : {true, false}) {
    SCOPED_TRACE(madeRightToLeft ? "made right to left" : "turned right to left");
    ui::SetRightToLeftLayout(madeRightToLeft);
    ui::Form form(L"Direction", 300, 120);
    ui::Panel& panel = form.Add<ui::Panel>();
    panel.SetBounds(0, 0, 300, 120);
    ui::Edit& name = panel.Add<ui::Edit>(false);
    name.SetBounds(8, 8, 200, 21);
    ui::Edit& path = panel.Add<ui::Edit>(false);
    path.SetBounds(8, 40, 200, 21);
    path.SetLeftToRight();
    if (!madeRightToLeft) {
      ui::SetRightToLeftLayout(true);
      form.ApplyLayoutDirection();
    }
    EXPECT_TRUE(Mirrored(form.Handle()));
    EXPECT_TRUE(Mirrored(panel.Handle()));
    EXPECT_TRUE(Mirrored(name.Handle()));
    EXPECT_FALSE(Mirrored(path.Handle()));
    ui::SetRightToLeftLayout(false);
    form.ApplyLayoutDirection();
    EXPECT_FALSE(Mirrored(form.Handle()));
    EXPECT_FALSE(Mirrored(panel.Handle()));
    EXPECT_FALSE(Mirrored(name.Handle()));
    EXPECT_FALSE(Mirrored(path.Handle()));
  }
}

}  // namespace
