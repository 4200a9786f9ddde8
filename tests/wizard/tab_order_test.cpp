// The wizard's Tab order on the location page.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <vector>

#include "made_wizard.h"
#include "ui_driver.h"
#include "wizard/install_pages.h"
#include "wizard/location_page.h"
#include "wizard/main_form.h"
#include "wizard/wizard_ids.h"

using namespace tandu;
namespace drv = tandu::test::ui;

namespace {

// Tab runs through the page's controls, then < Prev, the button that moves on, Cancel (the
// controls' creation order), and the hidden buttons are skipped.
TEST(WizardForm, TabRunsThroughThePageThenPrevNextAndCancel) {
  std::unique_ptr<TFormMain> wizard = test::MakeWizard();
  ASSERT_TRUE(wizard);
  wizard->CenterOnScreen();
  wizard->Show();
  FormDefLocation->DE_Location.SetText(L"C:\\Program Files (x86)\\Tandu\\");
  ASSERT_TRUE(wizard->ShowPage(ipWelcome, true));
  wizard->ButtonNext.Click();
  ASSERT_EQ(ipLocation, wizard->CurrentPageType());
  const HWND start = drv::FindControl(wizard->Handle(), kLocationEdit);
  std::vector<int> order;
  HWND at = start;
  do {
    order.push_back(GetDlgCtrlID(at));
    at = GetNextDlgTabItem(wizard->Handle(), at, FALSE);
  } while (at && at != start && order.size() < 20);
  EXPECT_EQ(
      (std::vector<int>{kLocationEdit, kLocationBrowse, kWizardButtonPrev, kWizardButtonInstall, kWizardButtonCancel}),
      order);
  FreeTranslation();
}

}  // namespace
