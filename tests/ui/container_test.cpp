// The control tree's message routing inside a form.
#include <gtest/gtest.h>
#include <windows.h>

#include "ui/controls.h"
#include "ui/form.h"

using namespace tandu;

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

}  // namespace
