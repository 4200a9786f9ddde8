// A modal form's close hands the activation back to its owner.
#include <gtest/gtest.h>
#include <windows.h>

#include "modal_driver.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui_driver.h"

using namespace tandu;
namespace drv = tandu::test::ui;

namespace {

// The owner has no focused window that could take the focus back (which would activate it anyway), and
// a bystander form stands visible and enabled beside it: the owner must be enabled again before
// the modal form hides, or the system activates the bystander.
TEST(Form, AModalFormsCloseActivatesItsOwnerNotABystander) {
  ui::FormStyle plain;
  plain.topMost = false;
  ui::Form owner(L"Owner", 300, 200, plain);
  ui::Form bystander(L"Bystander", 200, 120, plain);
  ui::Form modal(L"Modal", 200, 100, plain);
  ui::Button& ok = modal.Add<ui::Button>(L"OK", ui::mrOk);
  ok.SetBounds(60, 60, 75, 25);
  modal.SetInitialFocus(&ok);
  owner.CenterOnScreen();
  owner.Show();
  bystander.Show();
  owner.Show();
  ASSERT_EQ(owner.Handle(), GetActiveWindow());
  SetFocus(nullptr);  // the owner active, no window of it focused
  int result = ui::mrNone;
  drv::DriveModal(
      L"Modal", [&] { result = modal.ShowModal(owner.Handle()); },
      [&](HWND shown) { drv::Click(drv::FindControl(shown, GetDlgCtrlID(ok.Handle()))); });
  EXPECT_EQ(ui::mrOk, result);
  EXPECT_TRUE(IsWindowEnabled(owner.Handle()));
  EXPECT_EQ(owner.Handle(), GetActiveWindow());
  EXPECT_EQ(owner.Handle(), GetForegroundWindow());
}

}  // namespace
