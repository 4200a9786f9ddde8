// High contrast, which Wine never reports, through the skin's seam: every window of a run takes the
// scheme's colours (photographed and read back from the screen).
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "high_contrast.h"
#include "i18n/language_selection.h"
#include "i18n/languages.h"
#include "i18n/translation.h"
#include "made_wizard.h"
#include "modal_driver.h"
#include "test_support.h"
#include "ui/form.h"
#include "ui/skin.h"
#include "ui_driver.h"
#include "wizard/folder_dialog.h"
#include "wizard/location_page.h"
#include "wizard/main_form.h"
#include "wizard/message_dialog.h"
#include "wizard/progress_page.h"
#include "wizard/wizard_ids.h"

using namespace tandu;
namespace drv = tandu::test::ui;

namespace {

// High contrast (which Wine never reports, so through the skin's seam, "High Contrast Black"):
// the location and progress pages and a message dialog take the system's colours: the body is
// black, not white, and the banner shows the product's name in the text colour.
// The share of the window's pixels (below its top rows) that are pure white.
double WhiteShare(HWND wnd, int skipTopPx) {
  RECT rc{};
  GetWindowRect(wnd, &rc);
  HDC screen = GetDC(nullptr);
  int white = 0, all = 0;
  for (int y = rc.top + skipTopPx; y < rc.bottom; y += 3) {
    for (int x = rc.left; x < rc.right; x += 3) {
      ++all;
      if (GetPixel(screen, x, y) == RGB(255, 255, 255)) ++white;
    }
  }
  ReleaseDC(nullptr, screen);
  return all ? double(white) / all : 1.0;
}

// The window's DPI as a part of a screenshot's name ("144_"): the runs at each DPI keep theirs.
std::wstring DpiPart(HWND wnd) { return std::to_wstring(drv::Dpi(wnd)) + L"_"; }

TEST(HighContrast, PagesAndMessagesTakeTheSystemColours) {
  ui::ScopedSkinSystem highContrast(test::ContrastSchemes()[0].queries);
  PublishTranslation(CreateTranslation(lRussian));
  for (int kind = 0; kind < 2; ++kind) {
    ui::Form form(L"Tandu", 504, 324);
    std::unique_ptr<PageForm> page;
    if (kind == 0) {
      auto location = std::make_unique<TFormDefLocation>(form);
      location->DE_Location.SetText(L"C:\\Program Files (x86)\\Tandu\\");
      page = std::move(location);
    } else {
      page = std::make_unique<TFormDefProgress>(form);
    }
    form.CenterOnScreen();
    form.Show();
    const std::wstring name = L"highcontrast_" + DpiPart(form.Handle()) + (kind == 0 ? L"location" : L"progress");
    EXPECT_FALSE(drv::SaveScreenshot(form.Handle(), name).empty());
    EXPECT_LT(WhiteShare(form.Handle(), 0), 0.10) << test::Narrow(name);
  }
  double share = 1.0;
  drv::DriveModal(
      {L"Tandu", kMessageText}, [] { ShowError(L"Tandu", Translation()->DialogMessages.NoSpace, -1); },
      [&](HWND dialog) {
        drv::SaveScreenshot(dialog, L"highcontrast_" + DpiPart(dialog) + L"message");
        share = WhiteShare(dialog, 0);
        drv::Click(drv::FindControl(dialog, kMessageButtonOK));
      });
  EXPECT_LT(share, 0.10) << "message dialog";
  FreeTranslation();
}

RECT ScreenRect(HWND wnd) {
  RECT rc{};
  if (wnd) GetWindowRect(wnd, &rc);
  return rc;
}

void ExpectSystemColours(HWND wnd, const test::ContrastScheme& scheme, const std::wstring& what,
                         const std::vector<RECT>& pictures = {}) {
  const std::wstring name = L"highcontrast_" + std::wstring(scheme.name) + L"_" + DpiPart(wnd) + what;
  EXPECT_FALSE(drv::SaveScreenshot(wnd, name).empty());
  const test::ContrastLook look = test::LookAt(wnd, scheme.queries, pictures);
  EXPECT_GT(look.windowShare, 0.5) << test::Narrow(name);
  EXPECT_LT(look.foreignShare, 0.005) << test::Narrow(name);
}

// Every window of a run in both high-contrast schemes: the language dialog, the wizard on each of
// its pages, the folder dialog and a message dialog. Each is photographed; its body is the
// scheme's window colour and nothing but the scheme's colours is drawn (pictures aside). The
// install bar shows its filled part in the highlight colour and the rest in the window colour.
// (Wine's link control deleted the skin's shared window brush once the welcome page had been
// painted: every later window kept a white body.)
TEST(HighContrast, EveryWindowTakesTheSchemesColours) {
  for (const test::ContrastScheme& scheme : test::ContrastSchemes()) {
    SCOPED_TRACE(test::Narrow(scheme.name));
    ui::ScopedSkinSystem highContrast(scheme.queries);
    std::unique_ptr<TFormMain> made =
        test::MakeWizard([&](HWND dialog) { ExpectSystemColours(dialog, scheme, L"language"); });
    ASSERT_TRUE(made);
    TFormMain& wizard = *made;
    FormDefLocation->DE_Location.SetText(L"C:\\Program Files (x86)\\Tandu\\");
    wizard.CenterOnScreen();
    wizard.Show();
    const std::pair<TInstallPage, const wchar_t*> pages[] = {
        {ipWelcome, L"welcome"}, {ipLocation, L"location"}, {ipProgress, L"progress"}};
    for (const auto& [page, pageName] : pages) {
      wizard.SetActivePage(wizard.PC_Main.Page(page));
      if (page == ipProgress) {
        FormDefProgress->PB_Install.SetRange(0, 10);
        FormDefProgress->PB_Install.SetPosition(5);
      }
      ExpectSystemColours(wizard.Handle(), scheme, std::wstring(L"wizard_") + pageName);
    }
    const RECT bar = ScreenRect(FormDefProgress->PB_Install.Handle());
    HDC screen = GetDC(nullptr);
    const int midY = (bar.top + bar.bottom) / 2, width = bar.right - bar.left;
    EXPECT_EQ(scheme.queries.sysColor(COLOR_HIGHLIGHT), GetPixel(screen, bar.left + width / 4, midY));
    EXPECT_EQ(scheme.queries.sysColor(COLOR_WINDOW), GetPixel(screen, bar.left + width * 3 / 4, midY));
    ReleaseDC(nullptr, screen);

    std::wstring path = L"C:\\";
    drv::DriveModal(
        {L"Folder", kFolderTree},
        [&] {
          SelectFolder(path, true, L"Folder", L"OK", L"Cancel", L"Create",
                       {L"Desktop", L"Documents", L"Computer", L"New"}, wizard.Handle());
        },
        [&](HWND dialog) {
          // The shell's folder icons are pictures.
          RECT icons = ScreenRect(drv::FindControl(dialog, kFolderTree));
          icons.right = icons.left + MulDiv(100, static_cast<int>(drv::Dpi(dialog)), 96);
          ExpectSystemColours(dialog, scheme, L"folder", {icons});
          drv::Click(drv::FindControl(dialog, kFolderCancel));
        });
    drv::DriveModal(
        {L"Error", kMessageText}, [] { ShowError(L"Error", Translation()->DialogMessages.NoSpace, -1); },
        [&](HWND dialog) {
          ExpectSystemColours(dialog, scheme, L"message", {ScreenRect(drv::FindControl(dialog, kMessageImage))});
          drv::Click(drv::FindControl(dialog, kMessageButtonOK));
        });
  }
}

}  // namespace
