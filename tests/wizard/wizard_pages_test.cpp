// The wizard's page list, the location page's folder rules and checks, and the folder dialog's
// initial folder, in this process. The location checks' refusals show the real message dialog,
// answered from a second thread through the UI driver; a network drive and exact free-space
// figures come through DriveServices.
#include <gtest/gtest.h>
#include <windows.h>

#include <shlobj.h>

#include <functional>
#include <future>
#include <thread>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "core/folders.h"
#include "core/product.h"
#include "wizard/language_dialog.h"
#include "i18n/language_selection.h"
#include "i18n/translation.h"
#include "sysutil/file_paths.h"
#include "sysutil/system_paths.h"
#include "high_contrast.h"
#include "test_support.h"
#include "ui/shell_tree.h"
#include "ui_driver.h"
#include "wizard/folder_dialog.h"
#include "wizard/install_location.h"
#include "wizard/install_pages.h"
#include "wizard/location_page.h"
#include "wizard/main_form.h"
#include "wizard/message_dialog.h"
#include "ui/fonts.h"
#include "ui/skin.h"
#include "ui/gdi_handles.h"
#include "ui/text_layout.h"
#include "ui/form.h"
#include "i18n/languages.h"
#include "wizard/progress_page.h"
#include "wizard/welcome_page.h"
#include "wizard/wizard_ids.h"

using namespace tandu;
namespace drv = tandu::test::ui;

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
      {ipWelcome, 0, true, 0}, {ipProgress, 0, true, 2}, {ipLocation, 1, true, 2}, {ipLocation, -1, true, 0},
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

TEST(FolderDialog, TheInitialFolderIsTheNearestExistingOne) {
  test::ScratchDir scratch;
  EXPECT_EQ(scratch.Path(), InitialFolder(scratch / L"not\\there\\yet"));
  EXPECT_EQ(scratch.Path(), InitialFolder(scratch.Path()));
  EXPECT_EQ(L"", InitialFolder(L"nowhere"));
  EXPECT_EQ(L"", InitialFolder(L""));
}

// A folder whose path is longer than MAX_PATH is reached, selected and answered whole.
TEST(FolderDialog, AFolderDeeperThanMaxPathKeepsItsWholePath) {
  test::ScratchDir scratch;
  std::wstring deep = scratch.Path();
  while (deep.size() < 430) deep += std::wstring(40, L'd') + L"\\";
  ASSERT_TRUE(ForceDirectories(deep));
  deep.pop_back();
  win::ComInit com;
  ui::Form form(L"Tandu", 400, 400);
  ui::ShellTree& tree = form.Add<ui::ShellTree>(CSIDL_DRIVES);
  EXPECT_TRUE(tree.SelectPath(deep));
  EXPECT_EQ(test::Narrow(deep), test::Narrow(tree.SelectedPath()));
}

class LocationChecks : public ::testing::Test {
 protected:
  void SetUp() override { PublishTranslation(std::make_unique<TPTranslation>(lEnglish)); }
  void TearDown() override {
    DriveServices = saved_;
    FreeTranslation();
  }
  // Leaves the page (forward or back) and answers the error it shows; "" when it showed none.
  std::wstring LeaveAndReadError(const std::wstring& path, bool forward, bool& left) {
    ui::Form form(L"Tandu", 504, 324);
    TFormDefLocation page(form);
    page.DE_Location.SetText(path);
    std::wstring shown;
    auto answer = std::async(std::launch::async, [&] {
      HWND dialog = nullptr;
      drv::WaitUntil([&] {
        dialog = drv::FindTopWindow(L"Error");
        return dialog && drv::FindControl(dialog, kMessageText);
      }, 3000);
      if (!dialog) return;
      shown = drv::Text(drv::FindControl(dialog, kMessageText));
      PostMessageW(drv::FindControl(dialog, kMessageButtonOK), BM_CLICK, 0, 0);
    });
    left = page.OnAfterPage(ipLocation, forward);
    answer.wait();
    return shown;
  }
  static unsigned NetworkDrive(const std::wstring&) { return DRIVE_REMOTE; }
  static inline uint64_t freeBytes = 0;
  static bool FixedFree(const std::wstring&, uint64_t& bytes) {
    bytes = freeBytes;
    return true;
  }
  DriveCalls saved_ = DriveServices;
};

TEST_F(LocationChecks, RefusedPathsStayWithTheirErrorForwardAndBack) {
  const std::wstring notHardDrive = L"Tandu can be installed to a hard drive only.";
  const std::wstring noSpace = L"This drive does not have enough space for the installation.";
  struct Case {
    const wchar_t* path;
    bool network;
    uint64_t free;
    bool forward;
    std::wstring error;
  };
  const Case cases[] = {
      {L"\\\\server\\share\\Tandu\\", false, 0, true, notHardDrive},
      {L"\\\\server\\share\\Tandu\\", false, 0, false, notHardDrive},  // "< Prev" checks too
      {L"N:\\Apps\\Tandu\\", true, 0, true, notHardDrive},             // a network drive
      {L"N:\\Apps\\Tandu\\", true, 0, false, notHardDrive},
      {L"C:\\Apps\\Tandu\\", false, 52428800, true, noSpace},          // exactly 50 MiB
      {L"c:\\Apps\\Tandu\\", false, 52428801, true, L""},              // one byte more
  };
  for (const Case& c : cases) {
    DriveServices = saved_;
    if (c.network) DriveServices.driveType = NetworkDrive;
    if (c.free) {
      freeBytes = c.free;
      DriveServices.freeBytes = FixedFree;
    }
    bool left = true;
    EXPECT_EQ(c.error, LeaveAndReadError(c.path, c.forward, left)) << test::Narrow(c.path);
    EXPECT_EQ(c.error.empty(), left) << test::Narrow(c.path);
  }
}

const std::wstring kNotWritable =
    L"Tandu cannot be installed to this folder because it cannot be created or written to. Please choose another "
    L"folder.";

// A folder that cannot be made or written is refused with its own message; one that can is
// accepted, and the check leaves nothing behind.
TEST_F(LocationChecks, AFolderThatCannotBeWrittenIsRefused) {
  test::ScratchDir scratch;
  test::WriteFileBytes(scratch / L"file", "x");
  struct Case {
    std::wstring path;
    std::wstring error;
  };
  const Case cases[] = {
      {scratch / L"file\\Tandu\\", kNotWritable},  // a file in the way
      {scratch / L"new\\deeper\\Tandu\\", L""},  // made, written, removed again
      {scratch.Path(), L""},                       // an existing folder
  };
  for (const Case& c : cases) {
    bool left = false;
    EXPECT_EQ(test::Narrow(c.error), test::Narrow(LeaveAndReadError(c.path, true, left))) << test::Narrow(c.path);
    EXPECT_EQ(c.error.empty(), left) << test::Narrow(c.path);
  }
  EXPECT_FALSE(DirectoryExists(scratch / L"new")) << "the check leaves no folder";
  EXPECT_TRUE(DirectoryExists(scratch.Path()));
  WIN32_FIND_DATAW found{};
  HANDLE find = FindFirstFileW((scratch / L"~*").c_str(), &found);
  EXPECT_EQ(INVALID_HANDLE_VALUE, find) << "nor a file";
  if (find != INVALID_HANDLE_VALUE) FindClose(find);
}

// R: is a read-only file system of 100 MiB that the test run mounts and maps as a drive, where
// this machine lets it mount one: a fixed drive with room enough, on which nothing can be made.
TEST_F(LocationChecks, AReadOnlyDriveIsRefused) {
  const bool readOnly = GetDriveTypeW(L"R:\\") == DRIVE_FIXED && HasEnoughSpace(L"R:\\") &&
                        !CreateDirectoryW(L"R:\\probe", nullptr);
  if (!readOnly) GTEST_SKIP() << "no read-only drive R: mapped on this machine";
  bool left = true;
  EXPECT_EQ(test::Narrow(kNotWritable), test::Narrow(LeaveAndReadError(L"R:\\Tandu\\", true, left)));
  EXPECT_FALSE(left);
}

// The location step in the user's language: the refusals, the folder button's name for screen
// readers (it shows a folder glyph, no text) and the two space figures, in Russian, Arabic and
// English, with a fixed drive whose free space the test sets.
TEST_F(LocationChecks, TheRefusalsTheFolderButtonAndTheSpaceSpeakTheLanguage) {
  struct Case {
    TLang lang;
    uint64_t free;
    std::wstring notHardDrive, required, available;
  };
  const Case cases[] = {
      {lRussian, 13421772800ull,  // 12.5 GiB
       L"Tandu \u043C\u043E\u0436\u043D\u043E \u0443\u0441\u0442\u0430\u043D\u043E\u0432\u0438\u0442\u044C "
       L"\u0442\u043E\u043B\u044C\u043A\u043E \u043D\u0430 \u0436\u0451\u0441\u0442\u043A\u0438\u0439 "
       L"\u0434\u0438\u0441\u043A.",
       L"\u0422\u0440\u0435\u0431\u0443\u0435\u0442\u0441\u044F \u043C\u0435\u0441\u0442\u0430: 50 \u041C\u0411",
       L"\u0414\u043E\u0441\u0442\u0443\u043F\u043D\u043E \u043D\u0430 \u0434\u0438\u0441\u043A\u0435: 12,5 "
       L"\u0413\u0411"},
      {lEnglish, 734003200ull,  // 700 MiB
       L"Tandu can be installed to a hard drive only.", L"Space required: 50 MB", L"Space available: 700 MB"},
      {lChinese, 2147483648ull, L"Tandu \u53EA\u80FD\u5B89\u88C5\u5230\u786C\u76D8\u4E0A\u3002",
       L"\u6240\u9700\u7A7A\u95F4\uFF1A50 MB", L"\u53EF\u7528\u7A7A\u95F4\uFF1A2.0 GB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(test::Narrow(LanguageCodes[c.lang]));
    PublishTranslation(CreateTranslation(c.lang));
    const TPTranslation& texts = *Translation();
    DriveServices = saved_;
    freeBytes = c.free;
    DriveServices.freeBytes = FixedFree;
    ui::Form form(L"Tandu", 504, 324);
    TFormDefLocation page(form);
    page.DE_Location.SetText(L"C:\\Apps\\Tandu\\");
    EXPECT_EQ(c.required, drv::Text(drv::FindControl(form.Handle(), kLocationSpaceRequired)));
    EXPECT_EQ(c.available, drv::Text(drv::FindControl(form.Handle(), kLocationSpaceFree)));
    EXPECT_TRUE(drv::IsVisible(drv::FindControl(form.Handle(), kLocationSpaceFree)));
    EXPECT_EQ(texts.LocationPageTranslation.DialogTitle, drv::AccessibleName(page.ButtonBrowse.Handle()));
    EXPECT_EQ(std::wstring::npos, page.ButtonBrowse.Text().find(L"..."));

    DriveServices.driveType = NetworkDrive;
    std::wstring shown;
    auto answer = std::async(std::launch::async, [&] {
      HWND dialog = nullptr;
      drv::WaitUntil([&] {
        dialog = drv::FindTopWindow(texts.DialogMessages.ErrorTitle);
        return dialog && drv::FindControl(dialog, kMessageText);
      }, 3000);
      if (!dialog) return;
      shown = drv::Text(drv::FindControl(dialog, kMessageText));
      PostMessageW(drv::FindControl(dialog, kMessageButtonOK), BM_CLICK, 0, 0);
    });
    EXPECT_FALSE(page.OnAfterPage(ipLocation, true));
    answer.wait();
    EXPECT_EQ(c.notHardDrive, shown);
    // No figure while the system cannot tell the free space.
    DriveServices.freeBytes = [](const std::wstring&, uint64_t&) { return false; };
    page.DE_Location.SetText(L"C:\\Other\\Tandu\\");
    EXPECT_FALSE(drv::IsVisible(drv::FindControl(form.Handle(), kLocationSpaceFree)));
  }
}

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

std::vector<TextProblem> CheckTexts(HWND top) {
  std::vector<TextProblem> problems;
  EnumChildWindows(top, CheckText, reinterpret_cast<LPARAM>(&problems));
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
        drv::WaitUntil([] { return false; }, 150);
        drv::SaveScreenshot(form.Handle(), prefix + names[page]);
        for (const TextProblem& p : CheckTexts(form.Handle()))
          ADD_FAILURE() << test::Narrow(names[page]) << " " << p.what << ": " << test::Narrow(p.text);
      }
      // The cancel question, photographed and checked as the wizard shows it.
      std::vector<TextProblem> problems;
      auto answer = std::async(std::launch::async, [&] {
        HWND dialog = nullptr;
        drv::WaitUntil([&] { return (dialog = drv::FindTopWindow(L"Tandu")) && dialog != form.Handle() &&
                                    drv::FindControl(dialog, kMessageText); }, 3000);
        if (!dialog || dialog == form.Handle()) return;
        drv::WaitUntil([] { return false; }, 150);
        drv::SaveScreenshot(dialog, prefix + L"cancel_question");
        problems = CheckTexts(dialog);
        PostMessageW(drv::FindControl(dialog, kMessageButtonNo), BM_CLICK, 0, 0);
      });
      const TPTranslation& t = *Translation();
      MessageDialog(L"Tandu", t.DialogMessages.ConfirmCancel, mtConfirmation, {mbYes, mbNo}, mbYes, -1, 75, t.Common.OK,
                    t.Common.Cancel, t.Common.Yes, t.Common.NO, true, true, nullptr, 0, false, false, L"", L"", true);
      answer.wait();
      for (const TextProblem& p : problems) ADD_FAILURE() << "cancel question " << p.what << ": " << test::Narrow(p.text);
    }
    ui::SetRightToLeftLayout(false);
    FreeTranslation();
  }
}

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

TEST(HighContrast, PagesAndMessagesTakeTheSystemColours) {
  ui::ScopedSkinSystem highContrast(test::ContrastSchemes()[0].queries);
  PublishTranslation(CreateTranslation(lRussian));
  for (int kind = 0; kind < 2; ++kind) {
    ui::Form form(L"Tandu", 504, 324);
    std::unique_ptr<TPageForm> page;
    if (kind == 0) {
      auto location = std::make_unique<TFormDefLocation>(form);
      location->DE_Location.SetText(L"C:\\Program Files (x86)\\Tandu\\");
      page = std::move(location);
    } else {
      page = std::make_unique<TFormDefProgress>(form);
    }
    form.CenterOnScreen();
    form.Show();
    drv::WaitUntil([] { return false; }, 300);
    const std::wstring name = kind == 0 ? L"highcontrast_location" : L"highcontrast_progress";
    EXPECT_FALSE(drv::SaveScreenshot(form.Handle(), name).empty());
    EXPECT_LT(WhiteShare(form.Handle(), 0), 0.10) << test::Narrow(name);
  }
  double share = 1.0;
  auto answer = std::async(std::launch::async, [&] {
    HWND dialog = nullptr;
    drv::WaitUntil([&] { return (dialog = drv::FindTopWindow(L"Tandu")) && drv::FindControl(dialog, kMessageText); }, 3000);
    if (!dialog) return;
    drv::WaitUntil([] { return false; }, 300);
    drv::SaveScreenshot(dialog, L"highcontrast_message");
    share = WhiteShare(dialog, 0);
    PostMessageW(drv::FindControl(dialog, kMessageButtonOK), BM_CLICK, 0, 0);
  });
  ShowError(L"Tandu", Translation()->DialogMessages.NoSpace, -1);
  answer.wait();
  EXPECT_LT(share, 0.10) << "message dialog";
  FreeTranslation();
}

void Pump(DWORD ms) {
  const ULONGLONG end = GetTickCount64() + ms;
  while (GetTickCount64() < end) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(10);
  }
}

RECT ScreenRect(HWND wnd) {
  RECT rc{};
  if (wnd) GetWindowRect(wnd, &rc);
  return rc;
}

// The wizard as the program makes it, its language dialog answered with the proposed language
// (after look(dialog)), its pages created; null when the dialog did not appear.
std::unique_ptr<TFormMain> MakeWizard(const std::function<void(HWND)>& look = {}) {
  std::thread languageDriver([&] {
    HWND dialog = nullptr;
    drv::WaitUntil([&] { return (dialog = drv::FindTopWindow(ProgName)) && drv::FindControl(dialog, kLangList); },
                   10000);
    if (!dialog) return ADD_FAILURE() << "no language dialog";
    if (look) look(dialog);
    PostMessageW(drv::FindControl(dialog, kLangButtonOK), BM_CLICK, 0, 0);
  });
  auto wizard = std::make_unique<TFormMain>(WizardCallbacks{});
  languageDriver.join();
  if (!wizard->ShowMainForm() || !wizard->PagesCreate()) return nullptr;
  return wizard;
}

void ExpectSystemColours(HWND wnd, const test::ContrastScheme& scheme, const std::wstring& what,
                         const std::vector<RECT>& pictures = {}) {
  const std::wstring name = L"highcontrast_" + std::wstring(scheme.name) + L"_" + what;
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
    std::unique_ptr<TFormMain> made = MakeWizard([&](HWND dialog) {
      drv::WaitUntil([] { return false; }, 300);
      ExpectSystemColours(dialog, scheme, L"language");
    });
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
      Pump(300);
      ExpectSystemColours(wizard.Handle(), scheme, std::wstring(L"wizard_") + pageName);
    }
    const RECT bar = ScreenRect(FormDefProgress->PB_Install.Handle());
    HDC screen = GetDC(nullptr);
    const int midY = (bar.top + bar.bottom) / 2, width = bar.right - bar.left;
    EXPECT_EQ(scheme.queries.sysColor(COLOR_HIGHLIGHT), GetPixel(screen, bar.left + width / 4, midY));
    EXPECT_EQ(scheme.queries.sysColor(COLOR_WINDOW), GetPixel(screen, bar.left + width * 3 / 4, midY));
    ReleaseDC(nullptr, screen);

    std::thread folderDriver([&] {
      HWND dialog = nullptr;
      drv::WaitUntil([&] { return (dialog = drv::FindTopWindow(L"Folder")) && drv::FindControl(dialog, kFolderTree); },
                     10000);
      if (!dialog) return ADD_FAILURE() << "no folder dialog";
      drv::WaitUntil([] { return false; }, 500);
      // The shell's folder icons are pictures.
      HWND tree = drv::FindControl(dialog, kFolderTree);
      RECT icons = ScreenRect(tree);
      icons.right = icons.left + MulDiv(100, static_cast<int>(drv::Dpi(dialog)), 96);
      ExpectSystemColours(dialog, scheme, L"folder", {icons});
      PostMessageW(drv::FindControl(dialog, kFolderCancel), BM_CLICK, 0, 0);
    });
    std::wstring path = L"C:\\";
    SelectFolder(path, true, L"Folder", L"OK", L"Cancel", L"Create", {L"Desktop", L"Documents", L"Computer", L"New"},
                 wizard.Handle());
    folderDriver.join();

    std::thread messageDriver([&] {
      HWND dialog = nullptr;
      drv::WaitUntil([&] { return (dialog = drv::FindTopWindow(L"Error")) && drv::FindControl(dialog, kMessageText); },
                     10000);
      if (!dialog) return ADD_FAILURE() << "no message dialog";
      drv::WaitUntil([] { return false; }, 300);
      ExpectSystemColours(dialog, scheme, L"message", {ScreenRect(drv::FindControl(dialog, kMessageImage))});
      PostMessageW(drv::FindControl(dialog, kMessageButtonOK), BM_CLICK, 0, 0);
    });
    ShowError(L"Error", Translation()->DialogMessages.NoSpace, -1);
    messageDriver.join();
  }
}

// Tab runs through the page's controls, then < Prev, the button that moves on, Cancel (the
// controls' creation order), and the hidden buttons are skipped.
TEST(WizardForm, TabRunsThroughThePageThenPrevNextAndCancel) {
  std::unique_ptr<TFormMain> wizard = MakeWizard();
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
  EXPECT_EQ((std::vector<int>{kLocationEdit, kLocationBrowse, kWizardButtonPrev, kWizardButtonInstall,
                              kWizardButtonCancel}),
            order);
  FreeTranslation();
}

}  // namespace
