// The wizard's page list, the location page's folder rules and checks, and the folder dialog's
// initial folder, in this process. The location checks' refusals show the real message dialog,
// answered from a second thread through the UI driver; a network drive and exact free-space
// figures come through DriveQueries.
#include <gtest/gtest.h>
#include <windows.h>

#include <shlobj.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "i18n/language_selection.h"
#include "i18n/translation.h"
#include "sysutil/file_paths.h"
#include "sysutil/system_paths.h"
#include "test_support.h"
#include "ui/shell_tree.h"
#include "ui_driver.h"
#include "wizard/folder_dialog.h"
#include "wizard/install_location.h"
#include "wizard/install_pages.h"
#include "wizard/location_page.h"
#include "wizard/message_dialog.h"
#include "ui/fonts.h"
#include "ui/skin.h"
#include "ui/gdi_handles.h"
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
    DriveQueries = saved_;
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
  TDriveQueries saved_ = DriveQueries;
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
    DriveQueries = saved_;
    if (c.network) DriveQueries.DriveType = NetworkDrive;
    if (c.free) {
      freeBytes = c.free;
      DriveQueries.FreeBytes = FixedFree;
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
    DriveQueries = saved_;
    freeBytes = c.free;
    DriveQueries.FreeBytes = FixedFree;
    ui::Form form(L"Tandu", 504, 324);
    TFormDefLocation page(form);
    page.DE_Location.SetText(L"C:\\Apps\\Tandu\\");
    EXPECT_EQ(c.required, drv::Text(drv::FindControl(form.Handle(), kLocationSpaceRequired)));
    EXPECT_EQ(c.available, drv::Text(drv::FindControl(form.Handle(), kLocationSpaceFree)));
    EXPECT_TRUE(drv::IsVisible(drv::FindControl(form.Handle(), kLocationSpaceFree)));
    EXPECT_EQ(texts.LocationPageTranslation.DialogTitle, drv::AccessibleName(page.ButtonBrowse.Handle()));
    EXPECT_EQ(std::wstring::npos, page.ButtonBrowse.Text().find(L"..."));

    DriveQueries.DriveType = NetworkDrive;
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
    DriveQueries.FreeBytes = [](const std::wstring&, uint64_t&) { return false; };
    page.DE_Location.SetText(L"C:\\Other\\Tandu\\");
    EXPECT_FALSE(drv::IsVisible(drv::FindControl(form.Handle(), kLocationSpaceFree)));
  }
}

// Every text of the three pages in every language: the face it is drawn with has a glyph for
// each of its characters (no boxes), and it fits its control measured with that face and the
// control's own flags (no clipping).
struct TextProblem {
  std::wstring text;
  const char* what;
};

BOOL CALLBACK CheckText(HWND wnd, LPARAM out) {
  auto* problems = reinterpret_cast<std::vector<TextProblem>*>(out);
  if (!(GetWindowLongW(wnd, GWL_STYLE) & WS_VISIBLE)) return TRUE;
  wchar_t cls[32] = L"";
  GetClassNameW(wnd, cls, 32);
  const std::wstring kind = cls;
  const bool isStatic = kind == L"Static", isButton = kind == L"Button", isLink = kind == L"SysLink";
  if (!isStatic && !isButton && !isLink) return TRUE;
  if (GetDlgCtrlID(wnd) == kLocationBrowse) return TRUE;  // a glyph alone; its text is its name
  std::wstring text = drv::Text(wnd), shown;
  bool inTag = false;
  for (wchar_t c : text) {
    if (isLink && c == L'<') inTag = true;
    else if (isLink && c == L'>') inTag = false;
    else if (!inTag && !(isButton && c == L'&')) shown += c;
  }
  if (shown.empty()) return TRUE;
  HDC dc = GetDC(wnd);
  {
    ui::SelectedObject font(dc, reinterpret_cast<HFONT>(SendMessageW(wnd, WM_GETFONT, 0, 0)));
    if (!ui::FontCoversText(dc, shown)) problems->push_back({shown, "boxes"});
    RECT client{};
    GetClientRect(wnd, &client);
    const LONG style = GetWindowLongW(wnd, GWL_STYLE);
    RECT need{0, 0, client.right, 0};
    if (isStatic && (style & 0x1F) == SS_LEFT) {
      DrawTextW(dc, text.c_str(), -1, &need,
                DT_CALCRECT | DT_NOPREFIX | DT_WORDBREAK | DT_EXPANDTABS | ((style & SS_EDITCONTROL) ? DT_EDITCONTROL : 0));
      if (need.bottom > client.bottom || need.right > client.right) {
        problems->push_back({shown + L" (" + std::to_wstring(need.right) + L"x" + std::to_wstring(need.bottom) +
                                 L" in " + std::to_wstring(client.right) + L"x" + std::to_wstring(client.bottom) + L")",
                             "clipped"});
      }
    } else {
      need.right = 0;
      DrawTextW(dc, isButton ? text.c_str() : shown.c_str(), -1, &need,
                DT_CALCRECT | DT_SINGLELINE | (isButton ? 0 : DT_NOPREFIX));
      // A button's caption keeps its padding (and the focus ring) clear on both sides.
      const int padding = isButton ? 2 * MulDiv(6, static_cast<int>(drv::Dpi(wnd)), 96) : 0;
      if (need.right + padding > client.right) problems->push_back({shown, "clipped"});
    }
  }
  ReleaseDC(wnd, dc);
  return TRUE;
}

TEST(PageTexts, EveryLanguageShowsItsTextsWholeAndWithoutBoxes) {
  for (int i = 0; i < kLangCount; ++i) {
    const TLang lang = static_cast<TLang>(i);
    SCOPED_TRACE(test::Narrow(LanguageCodes[lang]));
    PublishTranslation(CreateTranslation(lang));
    ui::Form form(L"Tandu", 504, 324);
    ui::PageControl& pages = form.Add<ui::PageControl>();
    pages.SetBounds(0, 0, 504, 324);
    TFormDefWelcome welcome(pages.AddPage());
    TFormDefLocation location(pages.AddPage());
    TFormDefProgress progress(pages.AddPage());
    location.DE_Location.SetText(L"C:\\Program Files (x86)\\Tandu\\");
    std::vector<TextProblem> problems;
    EnumChildWindows(form.Handle(), CheckText, reinterpret_cast<LPARAM>(&problems));
    for (const TextProblem& p : problems) ADD_FAILURE() << p.what << ": " << test::Narrow(p.text);
    FreeTranslation();
  }
}

// High contrast (which Wine never reports, so through the skin's seam, "High Contrast Black"):
// the location and progress pages and a message dialog take the system's colours: the body is
// black, not white, and the banner shows the product's name in the text colour.
COLORREF HighContrastBlack(int index) {
  switch (index) {
    case COLOR_WINDOW: case COLOR_BTNFACE: return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT: return RGB(26, 235, 255);
    case COLOR_HOTLIGHT: return RGB(255, 255, 0);
    case COLOR_GRAYTEXT: return RGB(63, 242, 63);
    default: return RGB(255, 255, 255);
  }
}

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
  ui::ScopedSkinSystem highContrast({[] { return true; }, HighContrastBlack});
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

}  // namespace
