// Every text of the pages and of a message dialog in every language, photographed: drawn in faces
// that have its characters and whole within its control.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "i18n/language_selection.h"
#include "i18n/languages.h"
#include "i18n/translation.h"
#include "modal_driver.h"
#include "test_support.h"
#include "ui/fonts.h"
#include "ui/form.h"
#include "ui/skin.h"
#include "ui/text_layout.h"
#include "ui_driver.h"
#include "wizard/location_page.h"
#include "wizard/message_dialog.h"
#include "wizard/progress_page.h"
#include "wizard/welcome_page.h"
#include "wizard/wizard_ids.h"

using namespace tandu;
namespace drv = tandu::test::ui;

namespace {

// Every text of the pages and of a message dialog in every language: each run of it is drawn in a
// face that has a glyph for each of its characters (no boxes), and it fits its control measured
// with those faces and the control's own flags (no clipping). Labels, buttons, check boxes and
// links (owner-drawn buttons) are drawn by the skin in runs.
struct TextProblem {
  std::wstring text;
  const char* what;
};

BOOL CALLBACK CheckText(HWND wnd, LPARAM out) {
  auto* problems = reinterpret_cast<std::vector<TextProblem>*>(out);
  if (!(GetWindowLongW(wnd, GWL_STYLE) & WS_VISIBLE) || !IsWindowVisible(GetParent(wnd))) return TRUE;
  wchar_t cls[32] = L"";
  GetClassNameW(wnd, cls, 32);
  const std::wstring kind = cls;
  const bool isStatic = kind == L"Static", isButton = kind == L"Button";
  if (!isStatic && !isButton) return TRUE;
  const bool isLink = isButton && (GetWindowLongW(wnd, GWL_STYLE) & 0x0F) == BS_OWNERDRAW;
  if (GetDlgCtrlID(wnd) == kLocationBrowse) return TRUE;  // a glyph alone; its text is its name
  const std::wstring text = drv::Text(wnd);
  if (text.empty()) return TRUE;
  RECT client{};
  GetClientRect(wnd, &client);
  const bool mirrored = (GetWindowLongW(wnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
  ui::FontSet fonts(drv::Dpi(wnd));
  HDC dc = GetDC(wnd);
  auto report = [&](const std::wstring& shown, const char* what, SIZE need) {
    problems->push_back({shown + L" (" + std::to_wstring(need.cx) + L"x" + std::to_wstring(need.cy) + L" in " +
                             std::to_wstring(client.right) + L"x" + std::to_wstring(client.bottom) + L")",
                         what});
  };
  if (isLink) {
    // A link: one line inside the room its focus frame leaves.
    ui::TextLayout layout(dc, fonts, fonts.Normal(), text, ui::kTextPrefix | (mirrored ? ui::kTextRtl : 0));
    const SIZE need = layout.Measure(0);
    if (!layout.Covered()) report(layout.Shown(), "boxes", need);
    if (need.cx > client.right - 2 * MulDiv(2, static_cast<int>(drv::Dpi(wnd)), 96) || need.cy > client.bottom)
      report(layout.Shown(), "clipped", need);
  } else if (isStatic) {
    // A label: its base font, one line when it fits, else wrapped at its width.
    HFONT base = reinterpret_cast<HFONT>(SendMessageW(wnd, WM_GETFONT, 0, 0));
    const unsigned rtl = mirrored ? ui::kTextRtl : 0;
    ui::TextLayout layout(dc, fonts, base, text, rtl);
    SIZE need = layout.Measure(0);
    if (need.cx > client.right) need = ui::TextLayout(dc, fonts, base, text, rtl | ui::kTextWrap).Measure(client.right);
    if (!layout.Covered()) report(layout.Shown(), "boxes", need);
    if (need.cx > client.right || need.cy > client.bottom) report(layout.Shown(), "clipped", need);
  } else {
    // A button's caption keeps its padding (and the focus ring) clear on both sides; a check
    // box's starts after its square.
    const bool checkBox = (GetWindowLongW(wnd, GWL_STYLE) & 0x0F) == BS_AUTOCHECKBOX;
    ui::TextLayout layout(dc, fonts, fonts.Normal(), text, ui::kTextPrefix);
    const SIZE need = layout.Measure(0);
    const int room = checkBox ? client.right - MulDiv(13 + 6, static_cast<int>(drv::Dpi(wnd)), 96)
                              : client.right - 2 * MulDiv(6, static_cast<int>(drv::Dpi(wnd)), 96);
    if (!layout.Covered()) report(layout.Shown(), "boxes", need);
    if (need.cx > room || need.cy > client.bottom) report(layout.Shown(), "clipped", need);
  }
  ReleaseDC(wnd, dc);
  return TRUE;
}

// Measured on the window's own thread (see drv::OnWindowThread).
std::vector<TextProblem> CheckTexts(HWND top) {
  std::vector<TextProblem> problems;
  const bool ran =
      drv::OnWindowThread(top, [&] { EnumChildWindows(top, CheckText, reinterpret_cast<LPARAM>(&problems)); });
  if (!ran) problems.push_back({drv::Text(top), "not measured: its thread did not answer"});
  return problems;
}

// The languages photographed at the prefix's DPI: all sixteen at 96 DPI, five at 144.
std::vector<TLang> LanguagesAtThisDpi() {
  std::vector<TLang> langs;
  const bool high = GetEnvironmentVariableW(L"TANDU_EXPECT_DPI", nullptr, 0) != 0;
  for (int i = 0; i < kLangCount; ++i) {
    const TLang lang = static_cast<TLang>(i);
    if (!high || lang == lEnglish || lang == lJapanese || lang == lArabic || lang == lRussian || lang == lThai) {
      langs.push_back(lang);
    }
  }
  return langs;
}

TEST(PageTexts, EveryLanguageShowsItsTextsWholeAndWithoutBoxes) {
  for (TLang lang : LanguagesAtThisDpi()) {
    const std::wstring code = LanguageCodes[lang];
    SCOPED_TRACE(test::Narrow(code));
    PublishTranslation(CreateTranslation(lang));
    const TPTranslation& t0 = *Translation();
    ui::SetRightToLeftLayout(IsRightToLeft(lang));
    {
      ui::Form form(L"Tandu", 504, 324);
      ui::PageControl& pages = form.Add<ui::PageControl>();
      pages.SetBounds(0, 0, 504, 324);
      TFormDefWelcome welcome(pages.AddPage());
      TFormDefLocation location(pages.AddPage());
      TFormDefProgress progress(pages.AddPage());
      location.DE_Location.SetText(L"C:\\Program Files (x86)\\Tandu\\");
      progress.AddDetailsLine(t0.Installation.ExtractFile + L": Language\\korean.xml - " + t0.Common.ResultOK);
      progress.ButtonDetailsClick();
      form.CenterOnScreen();
      form.Show();
      const std::wstring prefix = L"pages_" + code + L"_" + std::to_wstring(drv::Dpi(form.Handle())) + L"_";
      const wchar_t* names[] = {L"1_welcome", L"2_location", L"3_progress"};
      for (int page = 0; page < 3; ++page) {
        pages.SetActivePage(page);
        drv::SaveScreenshot(form.Handle(), prefix + names[page]);
        for (const TextProblem& p : CheckTexts(form.Handle()))
          ADD_FAILURE() << test::Narrow(names[page]) << " " << p.what << ": " << test::Narrow(p.text);
      }
      // The cancel question, photographed and checked as the wizard shows it.
      std::vector<TextProblem> problems;
      const TPTranslation& t = *Translation();
      drv::DriveModal(
          {L"Tandu", kMessageText},
          [&] {
            MessageDialog(L"Tandu", t.DialogMessages.ConfirmCancel, mtConfirmation, {mbYes, mbNo}, mbYes, -1, 75,
                          t.Common.OK, t.Common.Cancel, t.Common.Yes, t.Common.NO, true, true, nullptr, 0, false, false,
                          L"", L"", true);
          },
          [&](HWND dialog) {
            drv::SaveScreenshot(dialog, prefix + L"cancel_question");
            problems = CheckTexts(dialog);
            drv::Click(drv::FindControl(dialog, kMessageButtonNo));
          });
      for (const TextProblem& p : problems)
        ADD_FAILURE() << "cancel question " << p.what << ": " << test::Narrow(p.text);
    }
    ui::SetRightToLeftLayout(false);
    FreeTranslation();
  }
}

}  // namespace
