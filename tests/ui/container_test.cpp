// Escape in a multiline edit inside a panel: the edit posts WM_CLOSE to the panel, which never
// closes itself; the form does what Escape does on it.
#include <gtest/gtest.h>
#include <windows.h>

#include "modal_driver.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui_driver.h"

using namespace tandu;
namespace drv = tandu::test::ui;

namespace {

TEST(Panel, EscapeInAMultilineEditDoesWhatEscapeDoesOnTheForm) {
  ui::Form form(L"Escape", 300, 200);
  ui::Panel& panel = form.Add<ui::Panel>();
  panel.SetBounds(0, 0, 300, 160);
  ui::Memo& memo = panel.Add<ui::Memo>();
  memo.SetBounds(8, 8, 284, 140);
  memo.AppendLine(L"a line");
  ui::Button& cancel = form.Add<ui::Button>(L"Cancel", ui::mrCancel);
  cancel.SetBounds(216, 168, 75, 25);
  form.SetCancelButton(&cancel);
  int clicks = 0;
  cancel.onClick = [&] { ++clicks; };
  cancel.SetEnabled(false);  // as on the progress page while the installation runs
  form.SetInitialFocus(&memo);
  form.CenterOnScreen();
  int result = ui::mrNone;
  bool panelStayed = false, memoStayed = false, formStayed = false;
  drv::DriveModal(
      L"Escape", [&] { result = form.ShowModal(); },
      [&](HWND shown) {
        drv::PressKeys(shown, {VK_ESCAPE});
        panelStayed = IsWindow(panel.Handle()) && IsWindowVisible(panel.Handle());
        memoStayed = IsWindow(memo.Handle()) && IsWindowVisible(memo.Handle());
        formStayed = IsWindowVisible(shown) != FALSE;
        // With its cancel button enabled, Escape in the log presses it.
        drv::OnWindowThread(shown, [&] { cancel.SetEnabled(true); });
        drv::PressKeys(shown, {VK_ESCAPE});
      });
  EXPECT_TRUE(panelStayed);
  EXPECT_TRUE(memoStayed);
  EXPECT_TRUE(formStayed) << "Escape does nothing while the cancel button is disabled";
  EXPECT_EQ(1, clicks);
  EXPECT_EQ(ui::mrCancel, result);
  EXPECT_TRUE(IsWindow(panel.Handle()));
}

}  // namespace
