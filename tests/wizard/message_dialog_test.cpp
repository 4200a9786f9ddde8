// The message dialog driven through the UI driver: the dialog runs modally on the test's main
// thread while a driver thread finds, reads and presses it.
#include "wizard/message_dialog.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sysutil/message_pump.h"
#include "saved_globals.h"
#include "test_support.h"
#include "sysutil/main_thread_call.h"
#include "ui/text_layout.h"
#include "modal_driver.h"
#include "ui_driver.h"

using namespace tandu;
namespace drv = tandu::test::ui;
using tandu::ui::mrNone;

namespace {

// One set of arguments for MessageDialog with plain defaults: a single OK button, no countdown, no
// check box. Each test changes just the fields it is about, so what it sets is what it checks.
struct Args {
  std::wstring caption = L"Question";
  std::wstring text = L"Do you want to go on?";
  TMsgDlgType type = mtConfirmation;
  TMsgDlgButtons buttons{mbOK};
  TMsgDlgBtn defaultButton = mbOK;
  // In seconds. Values of 1 or less, such as this -1, give no countdown; 3 gives a bar of 300
  // ticks.
  int maxShowTime = -1;
  int buttonWidth = 75;
  std::wstring ok = L"OK", cancel = L"Cancel", yes = L"&Yes", no = L"&No";
  bool glyphs = true;
  bool noBlank = false;
  bool dontAsk = false;
  // The key under which a ticked answer is remembered. Tests that turn dontAsk on set their own,
  // so that one test's answer does not silence another's dialog.
  std::wstring dontAskId = L"id";
  bool closeButton = true;
};

// Blocks the calling thread until the dialog is answered. With no driver thread nobody presses a
// button, so a test calls this directly only where no window may appear; otherwise it goes through
// ShowAndDrive.
int Show(const Args& a) {
  return MessageDialog(a.caption, a.text, a.type, a.buttons, a.defaultButton, a.maxShowTime, a.buttonWidth, a.ok,
                       a.cancel, a.yes, a.no, false, a.glyphs, nullptr, 3, a.noBlank, a.dontAsk, a.dontAskId,
                       L"Don't ask me again", a.closeButton);
}

// Shows the dialog on this thread while drive(dialog window) runs on another; returns the answer.
int ShowAndDrive(const Args& a, const std::function<void(HWND)>& drive) {
  // Written by the lambda on this thread, by reference, and read once the modal run is over. The
  // driver finds the dialog by its caption, which is why most tests give theirs a caption of its
  // own.
  int answer = 0;
  drv::DriveModal(
      a.caption, [&] { answer = Show(a); }, drive);
  return answer;
}

HWND Ctl(HWND dlg, int id) { return drv::FindControl(dlg, id); }

// A caption's width in units as the button draws it: its runs in their faces, the access key's
// "&" not shown.
// Measured on the button's own thread (see drv::OnWindowThread).
int CaptionWidth96(HWND button, const std::wstring& caption) {
  // The fonts and the measured size are in the button's real pixels; only the result is turned
  // into units of 1/96 inch.
  const int dpi = static_cast<int>(drv::Dpi(button));
  SIZE size{};
  // If the call does not run on the window's thread, size stays zero and this expectation reports
  // it, rather than a puzzling width mismatch later.
  EXPECT_TRUE(drv::OnWindowThread(button,
                                  [&] {
                                    ui::FontSet fonts(static_cast<UINT>(dpi));
                                    // Windows wants a device context released by the thread that
                                    // got it, so both calls stay inside this one lambda.
                                    HDC dc = GetDC(button);
                                    size = ui::MeasureTextRuns(dc, fonts, fonts.Normal(), caption, ui::kTextPrefix);
                                    ReleaseDC(button, dc);
                                  }))
      << "the dialog's thread measured " << test::Narrow(caption);
  // Rounds up, so a caption is never taken as narrower than it is drawn: 100 pixels at 144 DPI
  // give (9600 + 143) / 144 = 67 units, while at 96 DPI 100 stays 100.
  return (size.cx * 96 + dpi - 1) / dpi;
}

// Takes the place of SetTimer and returns 0, its value for no timer. No WM_TIMER then comes from
// the system, so a countdown moves only by the ticks a test sends and can be counted exactly.
UINT_PTR WINAPI ArmNoTimer(HWND, UINT_PTR, UINT, TIMERPROC) { return 0; }

// Sets up what all dialog tests share once per suite instead of once per test. A class derived
// from it is a suite of its own to GoogleTest, so the set-up and tear-down run again for that one.
class MessageDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Comes before any test, since the threaded tests hand work to the main thread from other
    // threads.
    InitMainThreadCalls();
    // The tests drive the dialogs' timers themselves: no system timer is armed.
    timers_ = std::make_unique<test::SavedGlobals<ui::FormTimerCalls>>(ui::FormTimerServices);
    // The saver above must be made before this assignment; made after it, it would take ArmNoTimer
    // for the original call.
    ui::FormTimerServices.setTimer = ArmNoTimer;
  }
  // Destroys the saver when the suite ends, not at program exit, where the order of static
  // destruction would decide.
  static void TearDownTestSuite() { timers_.reset(); }

 private:
  // Static because the suite-level functions have no test object. Suites run one after another, so
  // a derived suite can use the same pointer.
  static std::unique_ptr<test::SavedGlobals<ui::FormTimerCalls>> timers_;
};
std::unique_ptr<test::SavedGlobals<ui::FormTimerCalls>> MessageDialogTest::timers_;

// ---- Layout ----------------------------------------------------------------------------------

struct LayoutCase {
  // Names the case in failure traces and is also part of the dialog's caption, by which the driver
  // finds the window.
  const char* name;
  TMsgDlgButtons buttons;
  std::vector<int> rowIds;  // expected, left to right
  std::wstring ok, cancel, yes, no;
  bool glyphs;
  // Above 1 the case is a countdown: the progress bar shows and the default button's caption
  // carries the seconds.
  int maxShowTime;
  int buttonWidth;
  TMsgDlgBtn defaultButton;
};

// Works out the whole geometry anew from each case's captions and compares it with the controls on
// screen. The button width comes first, because the row, the client width and the button positions
// all follow from it.
TEST_F(MessageDialogTest, LayoutFollowsTheButtonWidthAndRowRules) {
  const std::vector<LayoutCase> cases = {
      {"one OK", {mbOK}, {kMessageButtonOK}, L"OK", L"Cancel", L"Yes", L"No", true, -1, 75, mbOK},
      {"no glyphs", {mbOK}, {kMessageButtonOK}, L"OK", L"Cancel", L"Yes", L"No", false, -1, 75, mbOK},
      {"two",
       {mbYes, mbNo},
       {kMessageButtonYes, kMessageButtonNo},
       L"OK",
       L"Cancel",
       L"&Yes",
       L"&No",
       true,
       -1,
       75,
       mbYes},
      {"three long",
       {mbYes, mbNo, mbCancel},
       {kMessageButtonYes, kMessageButtonNo, kMessageButtonCancel},
       L"OK",
       L"Cancel installation now",
       L"Retry the operation",
       L"No",
       true,
       -1,
       75,
       mbYes},
      {"four",
       {mbYes, mbNo, mbOK, mbCancel},
       {kMessageButtonYes, kMessageButtonNo, kMessageButtonOK, kMessageButtonCancel},
       L"OK",
       L"Cancel",
       L"Yes",
       L"No",
       true,
       -1,
       60,
       mbOK},
      {"countdown", {mbOK}, {kMessageButtonOK}, L"OK", L"Cancel", L"Yes", L"No", true, 12, 75, mbOK},
      {"countdown no glyphs wide minimum",
       {mbYes, mbNo},
       {kMessageButtonYes, kMessageButtonNo},
       L"OK",
       L"Cancel",
       L"Yes",
       L"No",
       false,
       5,
       120,
       mbNo},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    Args a;
    a.caption = L"Layout " + test::Widen(c.name);
    a.buttons = c.buttons;
    a.ok = c.ok, a.cancel = c.cancel, a.yes = c.yes, a.no = c.no;
    a.glyphs = c.glyphs;
    a.maxShowTime = c.maxShowTime;
    a.buttonWidth = c.buttonWidth;
    a.defaultButton = c.defaultButton;
    const bool countdown = c.maxShowTime > 1;
    int first = ShowAndDrive(a, [&](HWND dlg) {
      // The figures below are whole units, and at 96 DPI one unit is one pixel, so they can be
      // compared exactly. At another scale rounding would shift them.
      ASSERT_EQ(96u, drv::Dpi(dlg));
      // The widest caption, the timed (default) one with its countdown.
      int captionWidth = 0;
      // All buttons in a row share one width, so the widest caption decides it for all of them.
      for (int id : c.rowIds) {
        std::wstring caption = id == kMessageButtonOK       ? c.ok
                               : id == kMessageButtonCancel ? c.cancel
                               : id == kMessageButtonYes    ? c.yes
                                                            : c.no;
        // Cancel is left out because no case here makes it the default button.
        bool timed = (id == kMessageButtonOK && c.defaultButton == mbOK) ||
                     (id == kMessageButtonYes && c.defaultButton == mbYes) ||
                     (id == kMessageButtonNo && c.defaultButton == mbNo);
        // The suffix belongs to the measured text: \"OK\" with 12 seconds is measured as \"OK
        // (12)\", so the button is wide enough from the start.
        if (countdown && timed) caption += L" (" + std::to_wstring(c.maxShowTime) + L")";
        // Yes and No carry their access keys.
        const bool keyed =
            (id == kMessageButtonYes || id == kMessageButtonNo) && caption.find(L'&') == std::wstring::npos;
        // \"Yes\" must show as \"&Yes\", while \"&Yes\" stays as it is and gets no second mark.
        // The width is taken from the caption without the added mark, which is not drawn.
        EXPECT_EQ(keyed ? L"&" + caption : caption, drv::Text(Ctl(dlg, id)));
        captionWidth = std::max(captionWidth, CaptionWidth96(Ctl(dlg, id), caption));
      }
      const int glyphW = c.glyphs ? 48 : 0, glyphH = c.glyphs ? 16 : 0;
      // With a glyph the extra is 48 + (9 * 3) / 2 = 48 + 13 = 61, the half dropped by integer
      // division; without one it is 75 / 2 = 37. A minimum of 75 therefore holds for captions up
      // to 14 units with glyphs and up to 38 without. In the case \"four\" the minimum of 60 can't
      // win, since 61 is already more.
      const int width = std::max(c.buttonWidth, captionWidth + glyphW + ((25 - glyphH) * 3) / 2);
      const int count = static_cast<int>(c.rowIds.size());
      // Gaps of 5 lie between buttons only, so two buttons of 75 make a row of 155 and four make
      // 315.
      const int rowWidth = count * width + (count - 1) * 5;
      const RECT label = drv::Rect96(Ctl(dlg, kMessageText));
      EXPECT_EQ(80, label.left);
      EXPECT_EQ(16, label.top);
      const SIZE client = drv::ClientSize96(dlg);
      // Either the text with its right margin of 16 or the row with 16 on both sides decides. A
      // row of 155 needs 187, so a short text does not squeeze the buttons.
      EXPECT_EQ(std::max<int>(label.right + 16, rowWidth + 32), client.cx);
      const HWND bar = Ctl(dlg, kMessageProgress);
      EXPECT_EQ(countdown, drv::IsVisible(bar));
      // The row never starts above 72: a label that ends at 29 would allow 37, but 72 wins. A
      // label that ends at 90 pushes the row to 98.
      int rowTop = std::max<int>(72, label.bottom + 8);
      if (countdown) {
        // The bar takes the place the row would have had and spans the client area less 16 on each
        // side; the row then moves to 8 below the bar.
        const RECT pb = drv::Rect96(bar);
        EXPECT_EQ(16, pb.left);
        EXPECT_EQ(client.cx - 32, pb.right - pb.left);
        EXPECT_EQ(std::max<int>(72, label.bottom + 8), pb.top);
        rowTop = std::max<int>(72, pb.bottom + 8);
      }
      // 105 is just the height for a row at 72: 72 + 25 + 8. Lower rows make the dialog grow by
      // the same amount.
      EXPECT_EQ(std::max(105, rowTop + 25 + 8), client.cy);
      const int windowWidth = drv::WindowSize96(dlg).cx;
      for (int n = 0; n < count; ++n) {
        const RECT r = drv::Rect96(Ctl(dlg, c.rowIds[static_cast<size_t>(n)]));
        // The row is centred on the outer window width, not the client width, so it sits to the
        // right of the client's centre by half the frame. A change to client width would move
        // every button and fail here.
        EXPECT_EQ(n * (width + 5) + (windowWidth - rowWidth) / 2, r.left) << "button " << n;
        EXPECT_EQ(rowTop, r.top);
        EXPECT_EQ(width, r.right - r.left);
        EXPECT_EQ(25, r.bottom - r.top);
      }
      // Goes through all four buttons, not just the row, so that one which was not asked for is
      // caught if it shows.
      for (int id : {kMessageButtonOK, kMessageButtonCancel, kMessageButtonYes, kMessageButtonNo}) {
        bool inRow = std::find(c.rowIds.begin(), c.rowIds.end(), id) != c.rowIds.end();
        EXPECT_EQ(inRow, drv::IsVisible(Ctl(dlg, id))) << id;
      }
      // Pressing the leftmost button ends the modal run, and the answer checked below shows that
      // the position and the result belong to the same button.
      drv::Click(Ctl(dlg, c.rowIds.front()));
    });
    EXPECT_EQ(c.rowIds.front() == kMessageButtonOK    ? mrOk
              : c.rowIds.front() == kMessageButtonYes ? mrYes
                                                      : mrCancel,
              first);
  }
}

// A text longer than a line of 400 units wraps at that width, so the dialog stays narrower than
// the wizard (504); one line that fits is not wrapped.
TEST_F(MessageDialogTest, ALongTextWrapsNarrowerThanTheWizard) {
  // One sentence must fit on a line, three need more than one, and sixty make a text far taller
  // than the icon area, so growth downwards is covered too.
  for (int sentences : {1, 3, 60}) {
    SCOPED_TRACE(sentences);
    Args a;
    a.caption = L"Long";
    a.text.clear();
    for (int i = 0; i < sentences; ++i) a.text += L"This sentence repeats until no line can hold it. ";
    int answer = ShowAndDrive(a, [&](HWND dlg) {
      const RECT label = drv::Rect96(Ctl(dlg, kMessageText));
      if (sentences == 1) {
        // A line is about 13 units high, so a limit of 16 lets one line pass and would catch two,
        // which need 26.
        EXPECT_LE(label.bottom - label.top, 16) << "one line";
      } else {
        // A wrapped label keeps the full 400 units even if its longest line is shorter. With its
        // left edge at 80 and a margin of 16 the client is 496 wide, which leaves less than 8 for
        // the frame under the limit of 504.
        EXPECT_EQ(400, label.right - label.left);
        EXPECT_GE(label.bottom - label.top, 2 * 13);  // two lines or more
      }
      // With a single OK button the row is much narrower than the text, so the text alone decides
      // the client width.
      EXPECT_EQ(drv::ClientSize96(dlg).cx, label.right + 16);
      EXPECT_LT(drv::WindowSize96(dlg).cx, 504);
      EXPECT_GE(drv::Rect96(Ctl(dlg, kMessageButtonOK)).top, label.bottom + 8);
      drv::Click(Ctl(dlg, kMessageButtonOK));
    });
    EXPECT_EQ(mrOk, answer);
  }
}

TEST_F(MessageDialogTest, BlankCaptionsBecomeEnglishDefaults) {
  Args a;
  a.caption = L"Blank captions";
  a.buttons = {mbYes, mbNo, mbOK, mbCancel};
  a.ok = a.cancel = a.yes = a.no = L"";
  // This flag asks for the replacement. All four captions are empty, so every text read below must
  // come from the dialog itself.
  a.noBlank = true;
  ShowAndDrive(a, [&](HWND dlg) {
    EXPECT_EQ(L"OK", drv::Text(Ctl(dlg, kMessageButtonOK)));
    EXPECT_EQ(L"Cancel", drv::Text(Ctl(dlg, kMessageButtonCancel)));
    EXPECT_EQ(L"&Yes", drv::Text(Ctl(dlg, kMessageButtonYes)));  // with their access keys
    EXPECT_EQ(L"&No", drv::Text(Ctl(dlg, kMessageButtonNo)));
    drv::Click(Ctl(dlg, kMessageButtonOK));
  });
}

// ---- Default and Escape buttons --------------------------------------------------------------

struct KeyCase {
  const char* name;
  TMsgDlgButtons buttons;
  // May name a button that is not in the set; defaultId then tells which one takes its place.
  TMsgDlgBtn preferred;
  bool closeButton;
  // The button that must have the focus and the default look when the dialog opens. For Yes and
  // Cancel with No preferred it is Yes; for an empty set it is the OK button that the dialog adds.
  int defaultId;
  int escapeAnswer;  // mrNone: Escape does nothing
};

// Shows each case twice, once for each key, since either key may close the dialog. Escape takes
// Cancel if it is offered, No for a Yes and No question, and OK when that is all there is.
TEST_F(MessageDialogTest, EnterPressesTheDefaultAndEscapeTheEscapeButton) {
  const std::vector<KeyCase> cases = {
      {"empty set", {}, mbOK, true, kMessageButtonOK, mrOk},
      {"yes no, close kept", {mbYes, mbNo}, mbYes, true, kMessageButtonYes, mrNo},
      {"yes no, no close button", {mbYes, mbNo}, mbYes, false, kMessageButtonYes, mrNone},
      {"ok cancel, preferred cancel", {mbOK, mbCancel}, mbCancel, true, kMessageButtonCancel, mrCancel},
      {"yes cancel, preferred not offered", {mbYes, mbCancel}, mbNo, true, kMessageButtonYes, mrCancel},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (WORD key : {VK_RETURN, VK_ESCAPE}) {
      Args a;
      a.caption = L"Keys " + test::Widen(c.name);
      a.buttons = c.buttons;
      a.defaultButton = c.preferred;
      a.closeButton = c.closeButton;
      const int defaultAnswer = c.defaultId == kMessageButtonOK    ? mrOk
                                : c.defaultId == kMessageButtonYes ? mrYes
                                                                   : mrCancel;
      int answer = ShowAndDrive(a, [&](HWND dlg) {
        EXPECT_EQ(Ctl(dlg, c.defaultId), drv::FocusedControl(dlg));
        // The low four bits of a button's style hold its kind; the mask keeps the other style bits
        // out of the comparison.
        EXPECT_EQ(BS_DEFPUSHBUTTON, GetWindowLongW(Ctl(dlg, c.defaultId), GWL_STYLE) & 0x0F);
        // The system menu style carries the close box, and without it Escape has nothing to do in
        // the Yes and No case below.
        EXPECT_EQ(c.closeButton, (GetWindowLongW(dlg, GWL_STYLE) & WS_SYSMENU) != 0);
        drv::PressKeys(dlg, {key});
        if (key == VK_ESCAPE && c.escapeAnswer == mrNone) {
          // Nothing shows that a key was ignored: PressKeys gave the thread its moment for the key.
          EXPECT_TRUE(IsWindowVisible(dlg)) << "Escape closed a dialog without close button";
          // The ignored key leaves the dialog open, and the modal run would not end without this
          // click.
          drv::Click(Ctl(dlg, c.defaultId));
        }
      });
      // Where Escape is ignored the answer comes from the click on the default button, so Yes and
      // No without a close box expects mrYes for both keys.
      const int expected =
          key == VK_RETURN ? defaultAnswer : (c.escapeAnswer == mrNone ? defaultAnswer : c.escapeAnswer);
      EXPECT_EQ(expected, answer) << (key == VK_RETURN ? "Enter" : "Escape");
    }
  }
}

// The close box answers mrCancel even though no Cancel button is offered. Escape on the same two
// buttons answers mrNo, so the two ways out must not be merged. The message is posted, so the
// driver does not wait for the dialog to handle it.
TEST_F(MessageDialogTest, CloseBoxAnswersCancel) {
  Args a;
  a.caption = L"Close box";
  a.buttons = {mbYes, mbNo};
  a.defaultButton = mbYes;
  EXPECT_EQ(mrCancel, ShowAndDrive(a, [](HWND dlg) { PostMessageW(dlg, WM_CLOSE, 0, 0); }));
}

// ---- Countdown -------------------------------------------------------------------------------

TEST_F(MessageDialogTest, CountdownCaptionsAndThePressAfter300Ticks) {
  struct Case {
    const char* name;
    TMsgDlgButtons buttons;
    TMsgDlgBtn preferred;
    // The button that counts down and is pressed at the end. In the last case the preferred OK is
    // not offered and No does not step in as default, so it is Cancel.
    int timedId;
    std::wstring caption;
    int answer;
  };
  const std::vector<Case> cases = {
      {"ok", {mbOK}, mbOK, kMessageButtonOK, L"OK", mrOk},
      {"default no", {mbYes, mbNo}, mbNo, kMessageButtonNo, L"&No", mrNo},
      // No default results: the countdown presses the Escape button.
      {"no default", {mbNo, mbCancel}, mbOK, kMessageButtonCancel, L"Cancel", mrCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Args a;
    a.caption = L"Countdown " + test::Widen(c.name);
    a.buttons = c.buttons;
    a.defaultButton = c.preferred;
    // Three seconds are 300 ticks, 100 for each second shown.
    a.maxShowTime = 3;
    a.no = L"&No";
    int answer = ShowAndDrive(a, [&](HWND dlg) {
      HWND timed = nullptr;
      // The driver may get here before the dialog has set its captions, so the control is looked
      // up again at each try and kept for the steps below.
      ASSERT_TRUE(drv::WaitUntil("the timed button's caption with (3)",
                                 [&] {
                                   timed = Ctl(dlg, c.timedId);
                                   return timed && drv::Text(timed) == c.caption + L" (3)";
                                 }))
          << "timed button: \"" << test::Narrow(drv::Text(timed)) << "\"";
      HWND bar = Ctl(dlg, kMessageProgress);
      // With FALSE the message returns the upper end of the range.
      EXPECT_EQ(300, SendMessageW(bar, PBM_GETRANGE, FALSE, 0));
      // Pairs on both sides of each change: the seconds left are 3 - ticks / 100 in whole numbers,
      // so 99 still gives 3, 100 gives 2, and 299 still gives 1.
      const std::vector<std::pair<int, std::wstring>> steps = {
          {99, L" (3)"}, {100, L" (2)"}, {199, L" (2)"}, {200, L" (1)"}, {299, L" (1)"}};
      int ticks = 0;
      for (const auto& [at, suffix] : steps) {
        // ticks runs on across the steps, so only the difference is sent: 99, then 1, 99, 1 and
        // 99.
        while (ticks < at) {
          drv::Tick(dlg, kCountdownTimerId);
          ++ticks;
        }
        EXPECT_EQ(c.caption + suffix, drv::Text(timed)) << "after " << at << " ticks";
        EXPECT_EQ(at, SendMessageW(bar, PBM_GETPOS, 0, 0));
      }
      // At 299 ticks the dialog must still be up; closing one tick early would fail here.
      EXPECT_TRUE(IsWindowVisible(dlg));
      drv::Tick(dlg, kCountdownTimerId);  // the 300th: "(0)", then the press closes the dialog
      // Nothing is clicked in this test: the modal run ends only because the countdown presses the
      // button itself.
      EXPECT_TRUE(drv::WaitForWindowGone(dlg, 2000));
    });
    EXPECT_EQ(c.answer, answer);
  }
}

TEST_F(MessageDialogTest, OneSecondIsNoCountdown) {
  Args a;
  a.caption = L"One second";
  // The highest value that gives no countdown: the caption must not read \"OK (1)\" and the bar
  // stays hidden.
  a.maxShowTime = 1;
  ShowAndDrive(a, [](HWND dlg) {
    EXPECT_EQ(L"OK", drv::Text(Ctl(dlg, kMessageButtonOK)));
    EXPECT_FALSE(drv::IsVisible(Ctl(dlg, kMessageProgress)));
    drv::Click(Ctl(dlg, kMessageButtonOK));
  });
}

// ---- Don't ask -------------------------------------------------------------------------------

TEST_F(MessageDialogTest, DontAskRemembersTheAnswerPerIdentifier) {
  Args a;
  a.caption = L"Don't ask";
  a.buttons = {mbYes, mbNo};
  a.defaultButton = mbYes;
  a.dontAsk = true;
  a.dontAskId = L"first";
  EXPECT_EQ(mrNo, ShowAndDrive(a, [](HWND dlg) {
              HWND box = Ctl(dlg, kMessageDontAsk);
              EXPECT_TRUE(drv::IsVisible(box));
              EXPECT_EQ(L"Don't ask me again", drv::Text(box));
              const RECT r = drv::Rect96(box);
              EXPECT_EQ(10, r.left);
              // The box touches the bottom of the button row, and the client area ends 3 units
              // below the box, not 8 below the buttons as in a dialog without it.
              EXPECT_EQ(drv::Rect96(Ctl(dlg, kMessageButtonYes)).bottom, r.top);
              EXPECT_EQ(r.bottom + 3, drv::ClientSize96(dlg).cy);
              // The box is ticked before the answer is given, because pressing a button closes the
              // dialog.
              drv::Click(box);
              EXPECT_TRUE(drv::IsChecked(box));
              drv::Click(Ctl(dlg, kMessageButtonNo));
            }));
  // Same identifier, other text: nothing is shown, the answer comes back.
  a.text = L"Another question";
  // Called without a driver on purpose of the check: if a window did appear, nobody would answer
  // it and the test would hang.
  EXPECT_EQ(mrNo, Show(a));
  // Another identifier asks; unchecked, nothing is remembered.
  a.dontAskId = L"second";
  EXPECT_EQ(mrYes, ShowAndDrive(a, [](HWND dlg) { drv::Click(Ctl(dlg, kMessageButtonYes)); }));
  // A different answer than the line before: had that Yes been remembered, no window would come up
  // for the driver and the result would be mrYes.
  EXPECT_EQ(mrNo, ShowAndDrive(a, [](HWND dlg) { drv::Click(Ctl(dlg, kMessageButtonNo)); }));
}

// ---- Threads ---------------------------------------------------------------------------------

TEST_F(MessageDialogTest, ThreadedDialogFromAWorkerWhileTheMainThreadServesHandOvers) {
  // Three threads share these: the worker asks, the driver presses, and the main thread serves
  // messages and watches done.
  std::atomic<int> answer{0};
  std::atomic<bool> done{false};
  std::atomic<int> handOvers{0};
  std::atomic<DWORD> workerId{0};
  std::thread worker([&] {
    // Stored before the dialog opens, so the main thread can reach this thread if the wait below
    // runs out.
    workerId = GetCurrentThreadId();
    answer =
        ThreadedMessageDialog(L"From a worker", L"Asked by a worker thread.", mtWarning, {mbOK, mbCancel}, mbOK, -1, 75,
                              L"OK", L"Cancel", L"Yes", L"No", false, true, nullptr, 3, false, false, L"", L"", true);
    // Set after answer, so whoever sees done as true also sees the final answer.
    done = true;
  });
  std::thread driver([&] {
    HWND dlg = drv::WaitForTopWindow(L"From a worker");
    ASSERT_NE(nullptr, dlg);
    EXPECT_EQ(GetCurrentThreadId() != GetWindowThreadProcessId(dlg, nullptr), true);
    // Another thread's hand-over is served while the dialog is up.
    RunOnMainThread([&] { ++handOvers; });
    // Comes after the hand-over, so that call is made while the dialog is still open.
    drv::Click(Ctl(dlg, kMessageButtonCancel));
  });
  // The main thread must keep serving messages here. Joining the threads at once would leave the
  // driver's hand-over unserved.
  const auto answered = drv::WaitUntil("the worker's dialog to be answered", [&] {
    ProcessMessages();
    return done.load();
  });
  EXPECT_TRUE(answered);
  driver.join();
  // After a failed wait the worker may still be in a message loop. WM_QUIT ends such a loop, so
  // the join below can return and the test fails instead of hanging.
  if (!answered) PostThreadMessageW(workerId, WM_QUIT, 0, 0);
  worker.join();
  EXPECT_EQ(mrCancel, answer.load());
  EXPECT_EQ(1, handOvers.load());
}

// Here the main thread is itself inside the dialog, so the driver's hand-over can be served only
// by the dialog's own message loop.
TEST_F(MessageDialogTest, ThreadedDialogOnTheMainThreadKeepsServingHandOvers) {
  std::atomic<int> handOvers{0};
  int answer = 0;
  drv::DriveModal(
      L"On the main thread",
      [&] {
        answer = ThreadedMessageDialog(L"On the main thread", L"Asked by the main thread.", mtInformation, {mbOK}, mbOK,
                                       -1, 75, L"OK", L"Cancel", L"Yes", L"No", false, true, nullptr, 3, false, false,
                                       L"", L"", true);
      },
      [&](HWND dlg) {
        RunOnMainThread([&] { ++handOvers; });
        drv::Click(Ctl(dlg, kMessageButtonOK));
      });
  EXPECT_EQ(mrOk, answer);
  EXPECT_EQ(1, handOvers.load());
}

// ---- Accessibility and Tab order -------------------------------------------------------------

TEST_F(MessageDialogTest, ScreenReaderNamesAndTabOrder) {
  Args a;
  a.caption = L"Accessible";
  a.buttons = {mbYes, mbNo, mbOK, mbCancel};
  a.defaultButton = mbOK;
  a.dontAsk = true;
  a.dontAskId = L"accessible";
  ShowAndDrive(a, [&](HWND dlg) {
    EXPECT_EQ(L"OK", drv::AccessibleName(Ctl(dlg, kMessageButtonOK)));
    EXPECT_EQ(L"Cancel", drv::AccessibleName(Ctl(dlg, kMessageButtonCancel)));
    // The button shows \"&Yes\", but a screen reader must get the name without the access key's
    // mark.
    EXPECT_EQ(L"Yes", drv::AccessibleName(Ctl(dlg, kMessageButtonYes)));
    EXPECT_EQ(L"No", drv::AccessibleName(Ctl(dlg, kMessageButtonNo)));
    EXPECT_EQ(L"Don't ask me again", drv::AccessibleName(Ctl(dlg, kMessageDontAsk)));
    // Tab walks OK, Cancel, Yes, No, the check box, and round again.
    // The dialog takes the focus once it is active; under load that may come after it appears.
    EXPECT_TRUE(
        drv::WaitUntil("the focus on OK", [&] { return drv::FocusedControl(dlg) == Ctl(dlg, kMessageButtonOK); }));
    // The walk starts from OK, so Cancel is first, and the OK at the end proves that Tab wraps
    // round. It is not the order on screen, where the row reads Yes, No, OK, Cancel.
    for (int id : {kMessageButtonCancel, kMessageButtonYes, kMessageButtonNo, kMessageDontAsk, kMessageButtonOK}) {
      drv::PressKeys(dlg, {VK_TAB});
      // The focus moves on the dialog's thread, so it is waited for before the next Tab; otherwise
      // two keys could run together.
      EXPECT_TRUE(drv::WaitUntil("the focus on control " + std::to_string(id),
                                 [&] { return drv::FocusedControl(dlg) == Ctl(dlg, id); }))
          << "expected id " << id << ", focus on " << GetDlgCtrlID(drv::FocusedControl(dlg));
    }
    drv::Click(Ctl(dlg, kMessageButtonOK));
  });
}

// ---- Screenshots (also run at 144 DPI) --------------------------------------------------------

class MessageDialogScreens : public MessageDialogTest {};

// Keeps the pictures of runs at different scales apart, as in \"message-error-144dpi\".
std::wstring DpiSuffix(HWND dlg) { return L"-" + std::to_wstring(drv::Dpi(dlg)) + L"dpi"; }

// Makes sure a run meant for another scale really has it, so no picture is saved under a wrong
// assumption. Without the variable 96 is expected; a value that is not a number becomes 0 and
// fails.
void ExpectDpi(HWND dlg) {
  const char* expected = std::getenv("TANDU_EXPECT_DPI");
  EXPECT_EQ(expected ? static_cast<UINT>(std::atoi(expected)) : 96u, drv::Dpi(dlg));
}

TEST_F(MessageDialogScreens, EveryKindOfMessage) {
  struct Shot {
    const wchar_t* name;
    TMsgDlgType type;
    TMsgDlgButtons buttons;
    TMsgDlgBtn preferred;
    int maxShowTime;
    bool dontAsk;
    std::wstring text;
  };
  std::wstring wide;
  // Forty times 36 characters, 1440 in all, far more than one line holds.
  for (int i = 0; i < 40; ++i) wide += L"A long message that goes on and on. ";
  const std::vector<Shot> shots = {
      {L"message-warning",
       mtWarning,
       {mbYes, mbNo},
       mbYes,
       -1,
       false,
       L"The Tandu client is still running.\r\nClose it and try again?"},
      {L"message-error", mtError, {mbOK}, mbOK, -1, false, L"The installation folder cannot be created."},
      {L"message-information", mtInformation, {mbOK}, mbOK, -1, false, L"Tandu has been installed."},
      {L"message-confirmation",
       mtConfirmation,
       {mbYes, mbNo, mbCancel},
       mbNo,
       -1,
       false,
       L"Do you really want to cancel the installation?"},
      {L"message-countdown", mtInformation, {mbOK, mbCancel}, mbOK, 10, false, L"The setup closes by itself."},
      {L"message-dontask", mtConfirmation, {mbYes, mbNo}, mbYes, -1, true, L"Replace the existing shortcut?"},
      {L"message-toowide", mtWarning, {mbOK}, mbOK, -1, false, wide},
  };
  for (const Shot& s : shots) {
    Args a;
    a.caption = L"Tandu";
    a.text = s.text;
    a.type = s.type;
    a.buttons = s.buttons;
    a.defaultButton = s.preferred;
    a.maxShowTime = s.maxShowTime;
    a.dontAsk = s.dontAsk;
    // Each shot has its own identifier, so no answer carries over from one to another.
    a.dontAskId = s.name;
    ShowAndDrive(a, [&](HWND dlg) {
      ExpectDpi(dlg);
      if (s.maxShowTime > 1) {
        // 250 of the 1000 ticks for 10 seconds: the picture shows the bar a quarter full and the
        // caption \"OK (8)\", as 10 - 250 / 100 is 8.
        for (int i = 0; i < 250; ++i) drv::Tick(dlg, kCountdownTimerId);
      }
      EXPECT_FALSE(drv::SaveScreenshot(dlg, s.name + DpiSuffix(dlg)).empty());
      // Closing works for every set of buttons. The answer is of no interest here, and the check
      // box stays unticked, so nothing is remembered.
      PostMessageW(dlg, WM_CLOSE, 0, 0);
    });
  }
}

}  // namespace
