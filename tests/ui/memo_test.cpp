// The log control: its scroll bar in both directions, and the line it keeps in view.
#include <gtest/gtest.h>
#include <oleacc.h>
#include <windows.h>

#include <string>

#include "ui/controls.h"
#include "ui/form.h"
#include "ui/layout_direction.h"
#include "ui_driver.h"

using namespace tandu;
namespace drv = tandu::test::ui;

namespace {

// The direction of the forms for one test.
class Direction {
 public:
  explicit Direction(bool rightToLeft) { ui::SetRightToLeftLayout(rightToLeft); }
  ~Direction() { ui::SetRightToLeftLayout(false); }
  Direction(const Direction&) = delete;
  Direction& operator=(const Direction&) = delete;
};

// A form with a page panel holding a log of 51 lines (more than it shows), as the progress page
// holds it after a failed installation; line `kept` (or none, -1) appended as the one kept in view.
struct LogForm {
  explicit LogForm(int kept = -1) : form(L"Log", 400, 200), panel(form.Add<ui::Panel>()), memo(panel.Add<ui::Memo>()) {
    panel.SetBounds(0, 0, 400, 200);
    memo.SetBounds(8, 8, 380, 129);
    for (int i = 0; i < 51; ++i) memo.AppendLine(L"Line " + std::to_wstring(i) + L" - OK", i == kept);
    form.CenterOnScreen();
    form.Show();
  }
  ui::Form form;
  ui::Panel& panel;
  ui::Memo& memo;
};

int FirstVisibleLine(HWND edit) { return static_cast<int>(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0)); }

// Whether the line's first character lies inside the edit's client area.
bool LineShows(HWND edit, int line) {
  const LRESULT start = SendMessageW(edit, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
  const LRESULT pos = SendMessageW(edit, EM_POSFROMCHAR, static_cast<WPARAM>(start), 0);
  if (start < 0 || pos == -1) return false;
  RECT client;
  GetClientRect(edit, &client);
  const int y = static_cast<short>(HIWORD(pos));
  return y >= client.top && y < client.bottom;
}

// The scroll bar of an overflowing log shows inside the log's window, on the side its direction
// puts it. (Wine laid out the right-to-left log, an unmirrored edit placed directly in the
// mirrored page, with its client area on the left and the bar outside the window.)
TEST(Memo, TheScrollBarOfAnOverflowingLogShowsInsideItOnItsDirectionsSide) {
  for (bool rightToLeft : {false, true}) {
    SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
    const Direction direction(rightToLeft);
    LogForm log;
    const HWND edit = log.memo.Handle();
    SCROLLBARINFO bar{};
    bar.cbSize = sizeof(bar);
    ASSERT_TRUE(GetScrollBarInfo(edit, OBJID_VSCROLL, &bar));
    EXPECT_EQ(0u, bar.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN | STATE_SYSTEM_UNAVAILABLE));
    RECT window;
    GetWindowRect(edit, &window);
    EXPECT_GE(bar.rcScrollBar.left, window.left);
    EXPECT_LE(bar.rcScrollBar.right, window.right);
    EXPECT_GT(bar.rcScrollBar.right - bar.rcScrollBar.left, 0);
    const int middle = (window.left + window.right) / 2;
    EXPECT_EQ(rightToLeft, bar.rcScrollBar.right <= middle) << "the bar stands on the reading start's far side";
    // The client area leaves the bar's room free.
    RECT client;
    GetClientRect(edit, &client);
    MapWindowPoints(edit, nullptr, reinterpret_cast<POINT*>(&client), 2);
    EXPECT_TRUE(bar.rcScrollBar.right <= client.left || bar.rcScrollBar.left >= client.right);
    drv::SaveScreenshot(log.form.Handle(), rightToLeft ? L"memo_rtl_scrollbar" : L"memo_ltr_scrollbar");
  }
}

// The log follows its last line; a line kept in view (a failed action's) stays the top line as
// the lines after it arrive, whichever the direction, also after a change of direction (the
// right-to-left log is made again).
TEST(Memo, FollowsItsEndButKeepsTheLastKeptLineInView) {
  for (bool rightToLeft : {false, true}) {
    SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
    const Direction direction(rightToLeft);
    {
      LogForm log;
      EXPECT_TRUE(LineShows(log.memo.Handle(), 50)) << "the last line";
    }
    LogForm log(20);
    EXPECT_EQ(20, FirstVisibleLine(log.memo.Handle()));
    EXPECT_TRUE(LineShows(log.memo.Handle(), 20));
    // A later kept line takes the place of the earlier one.
    log.memo.AppendLine(L"Line 51 - failed", true);
    log.memo.AppendLine(L"Line 52 - OK");
    EXPECT_TRUE(LineShows(log.memo.Handle(), 51));
    EXPECT_TRUE(LineShows(log.memo.Handle(), 52)) << "the lines after it follow while it shows";
    ui::SetRightToLeftLayout(!rightToLeft);
    log.form.ApplyLayoutDirection();
    EXPECT_TRUE(LineShows(log.memo.Handle(), 51)) << "after the direction changed";
  }
}

}  // namespace
