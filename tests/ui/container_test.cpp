// What a panel does for the controls inside it: it passes Enter and Escape up to its form, it shows
// its picture behind the labels, and it never closes itself (Escape in a multiline edit posts
// WM_CLOSE to it: the form does what Escape does on it).
#include <gtest/gtest.h>
#include <windows.h>

#include "modal_driver.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/gdi_handles.h"
#include "ui/layout_direction.h"
#include "ui_driver.h"

using namespace tandu;
namespace drv = tandu::test::ui;

namespace {

// Enter's IDOK and Escape's IDCANCEL sent to a panel (the parent of the controls inside it) rather
// than to its form go up to the form, which presses its default or cancel button.
TEST(Panel, PassesEnterAndEscapeUpToItsForm) {
  ui::Form form(L"Panel", 300, 200);
  ui::Panel& panel = form.Add<ui::Panel>();
  ui::Panel& inner = panel.Add<ui::Panel>();  // panels inside panels pass them on too
  ui::Button& ok = form.Add<ui::Button>(L"OK");
  ui::Button& cancel = form.Add<ui::Button>(L"Cancel");
  form.SetDefaultButton(&ok);
  form.SetCancelButton(&cancel);
  int okClicks = 0, cancelClicks = 0;
  ok.onClick = [&] { ++okClicks; };
  cancel.onClick = [&] { ++cancelClicks; };
  const struct {
    HWND to;
    WORD command;
    int ok, cancel;
  } cases[] = {
      {panel.Handle(), IDOK, 1, 0},
      {panel.Handle(), IDCANCEL, 1, 1},
      {inner.Handle(), IDOK, 2, 1},
      {inner.Handle(), IDCANCEL, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    SendMessageW(c.to, WM_COMMAND, MAKEWPARAM(c.command, BN_CLICKED), 0);
    EXPECT_EQ(okClicks, c.ok);
    EXPECT_EQ(cancelClicks, c.cancel);
  }
}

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

// The colour the screen shows at a point.
COLORREF ScreenPixel(int x, int y) {
  HDC screen = GetDC(nullptr);
  const COLORREF color = GetPixel(screen, x, y);
  ReleaseDC(nullptr, screen);
  return color;
}

// A label and a link over a panel's picture (two colours meeting under them) show the picture
// behind their texts, in both directions: at each end inside a control the screen shows what the
// panel shows just above it. (The links painted the panel's plain background over the welcome
// picture.)
TEST(Panel, LabelsAndLinksShowThePanelsPictureBehindThem) {
  for (bool rightToLeft : {false, true}) {
    SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
    ui::SetRightToLeftLayout(rightToLeft);
    {
      ui::Form form(L"Picture", 300, 120);
      ui::Panel& panel = form.Add<ui::Panel>();
      panel.SetBounds(0, 0, 300, 120);
      panel.SetPainter([](HDC dc, const RECT& rc) {
        RECT left = rc, right = rc;
        left.right = right.left = (rc.left + rc.right) / 2;
        ui::Brush red(CreateSolidBrush(RGB(200, 30, 30))), blue(CreateSolidBrush(RGB(30, 30, 200)));
        FillRect(dc, &left, red.Get());
        FillRect(dc, &right, blue.Get());
      });
      ui::Label& label = panel.Add<ui::Label>(L"a label");
      label.SetAutoSize(false);
      label.SetBounds(100, 30, 100, 20);
      ui::LinkLabel& link = panel.Add<ui::LinkLabel>(L"<a>a link</a>");
      link.SetBounds(100, 70, 100, 20);
      form.CenterOnScreen();
      form.Show();
      RedrawWindow(form.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      for (HWND control : {label.Handle(), link.Handle()}) {
        RECT rc;
        GetWindowRect(control, &rc);
        for (int x : {rc.left + 3, rc.right - 4}) {
          EXPECT_EQ(ScreenPixel(x, rc.top - 2), ScreenPixel(x, rc.top + 1)) << "at " << x - rc.left;
        }
        EXPECT_NE(ScreenPixel(rc.left + 3, rc.top + 1), ScreenPixel(rc.right - 4, rc.top + 1)) << "two colours";
      }
      drv::SaveScreenshot(form.Handle(), rightToLeft ? L"panel_picture_rtl" : L"panel_picture_ltr");
    }
    ui::SetRightToLeftLayout(false);
  }
}

}  // namespace
