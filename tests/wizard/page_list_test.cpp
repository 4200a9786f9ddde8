// The wizard's page list and its neighbours, the product folder the location page appends, and the
// progress page's install bar as the extraction pass and the actions move it.
#include <gtest/gtest.h>
#include <windows.h>

#include "wizard/install_pages.h"
#include "wizard/location_page.h"
#include "wizard/progress_page.h"
#include "ui/form.h"

using namespace tandu;

namespace {

TEST(InstallPages, TheListAndItsNeighbours) {
  ASSERT_EQ((TInstallPages{ipWelcome, ipLocation, ipProgress}), InstallPages);
  EXPECT_EQ(ipProgress, LastInstallPage());
  EXPECT_EQ(ipWelcome, InstallPageAt(7)) << "past the end";
  struct Case {
    TInstallPage page;
    int offset;
    bool found;
    int index;
  };
  const Case cases[] = {
      {ipWelcome, 0, true, 0},    {ipProgress, 0, true, 2},   {ipLocation, 1, true, 2}, {ipLocation, -1, true, 0},
      {ipWelcome, -1, false, 99}, {ipProgress, 1, false, 99}, {ipFinish, 0, false, 99}, {ipWelcome, 300, false, 99},
  };
  for (const Case& c : cases) {
    int index = 99;
    EXPECT_EQ(c.found, FindInstallPageIndex(c.page, c.offset, index)) << c.page << " " << c.offset;
    EXPECT_EQ(c.index, index) << "written only on success";
  }
  TInstallPage next = ipFinish;
  EXPECT_TRUE(AdjacentInstallPage(ipWelcome, true, next));
  EXPECT_EQ(ipLocation, next);
  EXPECT_FALSE(AdjacentInstallPage(ipWelcome, false, next));
}

TEST(LocationPage, TheProductFolderIsAppendedAndTheDialogOpensAboveIt) {
  EXPECT_EQ(L"C:\\Apps\\Tandu\\", ProductFolderIn(L"C:\\Apps"));
  EXPECT_EQ(L"C:\\Apps\\Tandu\\Tandu\\", ProductFolderIn(L"C:\\Apps\\Tandu"));
  EXPECT_EQ(L"C:\\Apps\\", FolderToBrowseFrom(L"C:\\Apps\\Tandu\\"));
  EXPECT_EQ(L"C:\\Apps\\", FolderToBrowseFrom(L"C:\\Apps\\TANDU"));
  EXPECT_EQ(L"C:\\Apps\\Other\\", FolderToBrowseFrom(L"C:\\Apps\\Other\\"));
  EXPECT_EQ(L"C:\\Apps\\Tandu2\\", FolderToBrowseFrom(L"C:\\Apps\\Tandu2\\"));
}

// The install bar as the progress page's hook and the worker drive it: the extraction pass fills
// the first of 57 steps, then each action's position takes a whole step; the maximum the worker
// reads stays the action count throughout.
TEST(ProgressPage, ThePassMovesTheBarWithinItsFirstStep) {
  ui::Form form(L"Tandu", 504, 324);
  TFormDefProgress page(form);
  page.PB_Install.SetPosition(0);  // as the wizard's hook sets it up
  page.PB_Install.SetRange(0, 57);
  const ui::ProgressBar& bar = page.PB_Install;
  // The filled share of the bar, in steps of 57.
  const auto filledSteps = [&] { return 57.0 * bar.Position() / bar.Maximum(); };

  const struct {
    uint64_t done, total;
    double steps;
  } pass[] = {{0, 400000, 0.0}, {100000, 400000, 0.25}, {300000, 400000, 0.75}, {400000, 400000, 1.0}};
  for (const auto& p : pass) {
    page.SetPassProgress(p.done, p.total);
    EXPECT_NEAR(filledSteps(), p.steps, 0.01) << p.done;
    EXPECT_EQ(page.ProgressMax(), 57);
  }
  for (int position : {1, 2, 57}) {
    page.SetProgressPosition(position);
    EXPECT_EQ(bar.Maximum(), 57);
    EXPECT_EQ(bar.Position(), position);
    EXPECT_EQ(page.ProgressMax(), 57);
  }
}

}  // namespace
