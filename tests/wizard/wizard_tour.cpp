// A first installation clicked through by the UI driver, for scripts/run without a display: the
// setup beside this program is started, English chosen, every page photographed, the installation
// run to its end. Prints the screenshots' paths; exit code 0 when the wizard went all the way.
#include <windows.h>

#include <cstdio>
#include <string>

#include "setup_driver.h"
#include "test_support.h"
#include "ui_driver.h"
#include "wizard/wizard_ids.h"

namespace {

namespace drv = tandu::test::ui;
using tandu::test::RunningSetup;

// The file's path as the Linux side sees it (Wine's Z: drive is the root).
std::wstring HostPath(const std::wstring& path) {
  wchar_t full[MAX_PATH * 2] = L"";
  std::wstring p = GetFullPathNameW(path.c_str(), MAX_PATH * 2, full, nullptr) ? full : path;
  if (p.size() > 2 && (p[0] == L'Z' || p[0] == L'z') && p[1] == L':') p.erase(0, 2);
  for (wchar_t& c : p) {
    if (c == L'\\') c = L'/';
  }
  return p;
}

void Shot(HWND window, const wchar_t* name) {
  const std::wstring path = drv::SaveScreenshot(window, name);
  std::printf("screenshot: %s\n", tandu::test::Narrow(path.empty() ? L"(failed)" : HostPath(path)).c_str());
}

int Fail(const char* step) {
  std::printf("the wizard stopped at: %s\n", step);
  return 1;
}

}  // namespace

int wmain() {
  RunningSetup setup;
  // A prefix's first start takes a while.
  HWND dialog = tandu::test::WaitForLanguageDialog(setup, 90000);
  if (!dialog) return Fail("the language dialog");
  Shot(dialog, L"tour_0_language");
  tandu::test::ChooseLanguage(dialog, tandu::lEnglish);
  HWND wizard = tandu::test::WaitForWizard(setup);
  if (!wizard || !tandu::test::WaitUntilShows(wizard, tandu::kWelcomeTitle)) return Fail("the welcome page");
  Shot(wizard, L"tour_1_welcome");
  drv::Click(drv::FindControl(wizard, tandu::kWizardButtonNext));
  // An installation recorded in the prefix by an earlier run: the wizard updates it and skips
  // the location page.
  tandu::test::WaitUntil(
      "the location or the progress page",
      [&] {
        return tandu::test::Shows(wizard, tandu::kLocationEdit) ||
               tandu::test::Shows(wizard, tandu::kProgressInstallBar);
      },
      20000);
  if (tandu::test::Shows(wizard, tandu::kLocationEdit)) {
    Shot(wizard, L"tour_2_location");
    PostMessageW(drv::FindControl(wizard, tandu::kLocationBrowse), BM_CLICK, 0, 0);
    if (HWND folders = tandu::test::WaitForFolderDialog(setup)) {
      Shot(folders, L"tour_2_folder_dialog");
      drv::Click(drv::FindControl(folders, tandu::kFolderCancel));
      drv::WaitForWindowGone(folders);
    }
    drv::Click(drv::FindControl(wizard, tandu::kWizardButtonInstall));
  } else {
    std::printf("an earlier installation is recorded in the prefix: updating it\n");
  }
  if (!tandu::test::WaitUntilShows(wizard, tandu::kProgressInstallBar)) return Fail("the progress page");
  drv::Click(drv::FindControl(wizard, tandu::kProgressDetails));
  Shot(wizard, L"tour_3_progress");
  if (setup.ExitCode(180000) != 0) return Fail("the end of the installation");
  std::printf("installed; the client was started\n");
  return 0;
}
