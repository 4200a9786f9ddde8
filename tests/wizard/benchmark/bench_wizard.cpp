// Wizard benchmark (not a test): the setup's first installation from the click on "Install" to
// the client's start (its command-line record appears), against 7-Zip's own 7z.exe extracting
// the same payload into an empty folder, best of a few rounds each. The setup is driven through
// the UI driver; its statistics report goes to a local server that answers at once. Run through
// scripts/bench-install.
//
//   bench_wizard SETUP_EXE 7Z_EXE WORK_DIR [ROUNDS]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "core/folders.h"
#include "installation_cleanup.h"
#include "process_timing.h"
#include "setup_driver.h"
#include "sysutil/file_paths.h"
#include "sysutil/system_paths.h"
#include "test_http_server.h"
#include "test_support.h"
#include "ui_driver.h"
#include "wizard/wizard_ids.h"

using namespace tandu;
namespace drv = tandu::test::ui;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// One wizard installation; seconds from the click on Install to the client's start, -1 on failure.
double TimeWizard(const std::wstring& setupExe) {
  test::RemoveInstallation();
  test::RunningSetup setup(L"", setupExe);
  HWND dialog = test::WaitForLanguageDialog(setup, 90000);
  if (!dialog) return -1;
  test::ChooseLanguage(dialog, lEnglish);
  HWND wizard = test::WaitForWizard(setup);
  if (!wizard || !test::WaitUntilShows(wizard, kWelcomeTitle)) return -1;
  drv::Click(drv::FindControl(wizard, kWizardButtonNext));
  if (!test::WaitUntilShows(wizard, kLocationEdit)) return -1;
  const std::wstring started = InstallDir + L"Tandu.exe.args";
  const auto start = Clock::now();
  drv::Click(drv::FindControl(wizard, kWizardButtonInstall));
  while (GetFileAttributesW(started.c_str()) == INVALID_FILE_ATTRIBUTES) {
    if (Seconds(start) > 180) return -1;
    Sleep(2);
  }
  const double seconds = Seconds(start);
  setup.ExitCode(30000);
  return seconds;
}

// The setup's payload (its LZMADATA resource) as a file.
bool SavePayload(const std::wstring& setupExe, const std::wstring& file) {
  HMODULE module = LoadLibraryExW(setupExe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!module) return false;
  HRSRC info = FindResourceW(module, L"LZMADATA", RT_RCDATA);
  HGLOBAL data = info ? LoadResource(module, info) : nullptr;
  if (data)
    test::WriteFileBytes(file, std::string(static_cast<const char*>(LockResource(data)), SizeofResource(module, info)));
  FreeLibrary(module);
  return data != nullptr;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: bench_wizard SETUP_EXE 7Z_EXE WORK_DIR [ROUNDS]\n");
    return 2;
  }
  const std::wstring setupExe = argv[1], sevenZip = argv[2], work = IncludeTrailingDelimiter(argv[3]);
  const int rounds = argc > 4 ? std::max(1, _wtoi(argv[4])) : 3;
  if (!InitFolders() || !ForceDirectories(work)) return std::fprintf(stderr, "no folders\n"), 1;
  const std::wstring payload = work + L"payload.7z";
  if (!SavePayload(setupExe, payload)) return std::fprintf(stderr, "cannot read the setup's payload\n"), 1;
  // The report's endpoint answers at once, as a reachable one does.
  test::TestHttpServer stats;
  const test::LocalStatsPort port(stats.Port());
  double wizard = 1e9, sevenZipBest = 1e9;
  for (int round = 0; round < rounds; ++round) {
    const double w = TimeWizard(setupExe);
    if (w < 0) return std::fprintf(stderr, "the wizard did not get to the client's start\n"), 1;
    wizard = std::min(wizard, w);
    test::RemoveTree(work + L"7z-out");
    sevenZipBest = std::min(sevenZipBest, test::TimeSevenZipExtract(sevenZip, payload, work + L"7z-out"));
  }
  test::RemoveInstallation();
  std::printf("%-28s wizard %14.2f s   7z.exe x %8.2f s   ratio %6.2f\n", "wizard, Install to client", wizard,
              sevenZipBest, wizard / sevenZipBest);
  return 0;
}
