// The language dialog driven through the UI driver: SelectLanguage runs modally on the test's
// main thread while a driver thread reads and presses it.
#include "wizard/language_dialog.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <functional>

#include "i18n/language_selection.h"
#include "modal_driver.h"
#include "ui_driver.h"

using namespace tandu;
namespace drv = tandu::test::ui;

namespace {

// The same text is given to SelectLanguage as the dialog's caption and to DriveModal, so both
// sides agree when it changes.
constexpr wchar_t kCaption[] = L"Tandu language";

// The return value and the language variable are kept apart, so a test can check that a refused
// dialog left the variable alone.
struct Outcome {
  bool confirmed;
  TLang lang;
};

// The variable goes in holding the preselected language and is read back once DriveModal has
// returned. SelectLanguage is modal, so each drive callback has to finish with an action that
// closes the dialog.
Outcome SelectAndDrive(TLang preselected, const std::function<void(HWND)>& drive) {
  TLang lang = preselected;
  bool confirmed = false;
  drv::DriveModal(
      kCaption, [&] { confirmed = SelectLanguage(kCaption, L"Select language:", lang); }, drive);
  return {confirmed, lang};
}

HWND Ctl(HWND dlg, int id) { return drv::FindControl(dlg, id); }
// The zero-based row, or CB_ERR (-1) when nothing is selected. Comparing it with a TLang works
// only while the rows stand in the order of the enumeration.
int Selected(HWND dlg) { return static_cast<int>(SendMessageW(Ctl(dlg, kLangList), CB_GETCURSEL, 0, 0)); }
bool Dropped(HWND dlg) { return SendMessageW(Ctl(dlg, kLangList), CB_GETDROPPEDSTATE, 0, 0) != 0; }

class LanguageDialogTest : public ::testing::Test {
 protected:
  // Runs once per suite, before its first test; LanguageDialogScreens inherits it, so the captions
  // are loaded for that suite too.
  static void SetUpTestSuite() { LoadLanguageCaptions(true); }
};

TEST_F(LanguageDialogTest, PreselectsTheLanguageAndShowsEveryCaption) {
  Outcome out = SelectAndDrive(lGerman, [](HWND dlg) {
    HWND list = Ctl(dlg, kLangList);
    EXPECT_EQ(16, SendMessageW(list, CB_GETCOUNT, 0, 0));
    EXPECT_EQ(lGerman, Selected(dlg));
    wchar_t text[64] = L"";
    // CB_GETLBTEXT takes no buffer size, so the array must have room for the whole caption and its
    // terminating null.
    SendMessageW(list, CB_GETLBTEXT, lThai, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(L"\x0E44\x0E17\x0E22", text);
    EXPECT_EQ(L"Select language:", drv::Text(Ctl(dlg, kLangPrompt)));
    EXPECT_EQ(L"OK", drv::Text(Ctl(dlg, kLangButtonOK)));
    EXPECT_EQ(L"Cancel", drv::Text(Ctl(dlg, kLangButtonCancel)));
    const RECT r = drv::Rect96(list);
    EXPECT_EQ(16, r.left);
    EXPECT_EQ(40, r.top);
    EXPECT_EQ(241, r.right - r.left);
    // The list sits centred: 16 on the left plus 241 of width leaves 273 - 257 = 16 on the right.
    EXPECT_EQ(273, drv::ClientSize96(dlg).cx);
    EXPECT_EQ(113, drv::ClientSize96(dlg).cy);
    drv::Click(Ctl(dlg, kLangButtonOK));
  });
  EXPECT_TRUE(out.confirmed);
  EXPECT_EQ(lGerman, out.lang);
}

TEST_F(LanguageDialogTest, TheChosenIndexIsTheLanguage) {
  Outcome out = SelectAndDrive(lEnglish, [](HWND dlg) {
    EXPECT_EQ(Ctl(dlg, kLangList), drv::FocusedControl(dlg));
    drv::PressKeys(dlg, {VK_DOWN, VK_DOWN, VK_DOWN});  // English -> Russian -> Arabic -> Chinese
    EXPECT_EQ(lChinese, Selected(dlg));
    drv::PressKeys(dlg, {VK_RETURN});
  });
  EXPECT_TRUE(out.confirmed);
  EXPECT_EQ(lChinese, out.lang);
}

TEST_F(LanguageDialogTest, EnterConfirmsOnlyWithTheListClosedAndNoModifier) {
  Outcome out = SelectAndDrive(lRussian, [](HWND dlg) {
    drv::PressKeys(dlg, {VK_DOWN}, {VK_MENU});  // Alt+Down opens the list
    // Enter must not be pressed before the list is down: with the list closed it would confirm the
    // dialog.
    EXPECT_TRUE(drv::WaitUntil("the list dropped", [dlg] { return Dropped(dlg); }));
    drv::PressKeys(dlg, {VK_RETURN});  // closes the list only
    EXPECT_TRUE(drv::WaitUntil("the list closed", [dlg] { return !Dropped(dlg); }));
    EXPECT_TRUE(IsWindowVisible(dlg));
    drv::PressKeys(dlg, {VK_RETURN}, {VK_SHIFT});
    drv::PressKeys(dlg, {VK_RETURN}, {VK_CONTROL});
    EXPECT_TRUE(IsWindowVisible(dlg));
    drv::PressKeys(dlg, {VK_RETURN});
  });
  EXPECT_TRUE(out.confirmed);
  EXPECT_EQ(lRussian, out.lang);
}

TEST_F(LanguageDialogTest, EscapeAndTheCloseBoxAnswerFalse) {
  for (bool escape : {true, false}) {
    Outcome out = SelectAndDrive(lFrench, [&](HWND dlg) {
      // The selection has moved off lFrench by the time the dialog closes, so getting lFrench back
      // shows that the variable changes only on confirmation.
      drv::PressKeys(dlg, {VK_DOWN});  // a change that must not stick
      if (escape) {
        drv::PressKeys(dlg, {VK_ESCAPE});
      } else {
        // Posted rather than sent, so the driver thread does not wait while the dialog closes.
        PostMessageW(dlg, WM_CLOSE, 0, 0);
      }
    });
    EXPECT_FALSE(out.confirmed);
    EXPECT_EQ(lFrench, out.lang);
  }
}

TEST_F(LanguageDialogTest, ScreenReaderNamesAndTabOrder) {
  SelectAndDrive(lEnglish, [](HWND dlg) {
    EXPECT_EQ(L"OK", drv::AccessibleName(Ctl(dlg, kLangButtonOK)));
    EXPECT_EQ(L"Cancel", drv::AccessibleName(Ctl(dlg, kLangButtonCancel)));
    // Wine names a drop-down list by the caption it shows (Windows by the label before it).
    EXPECT_EQ(L"English", drv::AccessibleName(Ctl(dlg, kLangList)));
    // Tab walks the controls as they read on screen: the list, OK, Cancel.
    EXPECT_EQ(Ctl(dlg, kLangList), drv::FocusedControl(dlg));
    // The list has the focus at the start and comes last here, which checks that Tab wraps round
    // from Cancel.
    for (int id : {kLangButtonOK, kLangButtonCancel, kLangList}) {
      drv::PressKeys(dlg, {VK_TAB});
      EXPECT_EQ(Ctl(dlg, id), drv::FocusedControl(dlg)) << "expected id " << id;
    }
    drv::Click(Ctl(dlg, kLangButtonCancel));
  });
}

// ---- Screenshots (also run at 144 DPI) --------------------------------------------------------

class LanguageDialogScreens : public LanguageDialogTest {};

TEST_F(LanguageDialogScreens, ClosedAndOpenList) {
  SelectAndDrive(lArabic, [](HWND dlg) {
    // Unset means 96; a run at another scale sets it, for example to 144. Text that is no number
    // becomes 0 and fails the comparison.
    const char* expected = std::getenv("TANDU_EXPECT_DPI");
    EXPECT_EQ(expected ? static_cast<UINT>(std::atoi(expected)) : 96u, drv::Dpi(dlg));
    const std::wstring dpi = L"-" + std::to_wstring(drv::Dpi(dlg)) + L"dpi";
    EXPECT_FALSE(drv::SaveScreenshot(dlg, L"language-dialog" + dpi).empty());
    drv::PressKeys(dlg, {VK_DOWN}, {VK_MENU});
    EXPECT_TRUE(drv::WaitUntil("the list dropped", [dlg] { return Dropped(dlg); }));
    // The open list is a window of its own below the dialog: photograph the screen around both.
    EXPECT_FALSE(drv::SaveScreenshot(dlg, L"language-dialog-open" + dpi, true).empty());
    // The first Escape closes only the open list, the second the dialog.
    drv::PressKeys(dlg, {VK_ESCAPE});
    drv::PressKeys(dlg, {VK_ESCAPE});
  });
}

}  // namespace
