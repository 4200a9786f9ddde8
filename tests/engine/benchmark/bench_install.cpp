// Installation benchmark (not a test): an installation the installer's way against 7-Zip's own
// 7z.exe extracting the same archive into an empty folder, on the same library under the same
// Wine. Run through scripts/bench-install.
//
//   bench_install manifest 7Z_EXE WORK_DIR           the demo payload (own LZMADATA), whole manifest
//   bench_install archive ARCHIVE 7Z_EXE WORK_DIR    one copy action per item of ARCHIVE, one pass
//   bench_install start SETUP_EXE                    SETUP_EXE /silent (no earlier installation)
//                                                    against this program started bare
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <cstdio>
#include <string>

#include "core/folders.h"
#include "core/install_worker.h"
#include "archive/seven_zip.h"
#include "engine/install_manifest.h"
#include "engine/install_thread.h"
#include "engine/payload_extraction.h"
#include "engine/payload_session.h"
#include "process_runner.h"
#include <fstream>
#include <iterator>
#include "sysutil/system_paths.h"
#include "ui/main_thread_call.h"

using namespace tandu;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The installation's folders, all under the work folder.
void RedirectFolders(const std::wstring& work) {
  InstallDir = work + L"install\\Tandu\\";
  AppDataDir = work + L"install\\AppData\\";
  SMProgramsDir = work + L"install\\Programs\\";
  DesktopDir = work + L"install\\Desktop\\";
  TempDir = work + L"install\\TempInst\\";
  PrevInstallDir.clear();
  ForceDirectories(TempDir);
}

double TimeProcess(const std::wstring& commandLine) {
  const auto start = Clock::now();
  const bool started = tandu::test::RunProgram(commandLine, INFINITE).started;
  const double seconds = Seconds(start);
  return started ? seconds : -1;
}

double TimeSevenZip(const std::wstring& sevenZip, const std::wstring& archive, const std::wstring& out) {
  return TimeProcess(L"\"" + sevenZip + L"\" x -y -bso0 -bsp0 -o\"" + out + L"\" \"" + archive + L"\"");
}

void Report(const char* what, double install, double sevenZip) {
  std::printf("%-28s installation %8.2f s   7z.exe x %8.2f s   ratio %6.2f\n", what, install, sevenZip,
              install / sevenZip);
}

int Manifest(const std::wstring& sevenZip, const std::wstring& work) {
  RedirectFolders(work);
  BuildManifest();
  RegisterInstallWorkers();
  const auto start = Clock::now();
  bool unused = false;
  const bool ok = RunInstallWorker(false, nullptr, nullptr, nullptr, nullptr, true, false, nullptr, unused);
  const double install = Seconds(start);
  if (!ok) return std::fprintf(stderr, "installation failed\n"), 1;

  const std::wstring payload = work + L"payload.7z";
  ExtractResourceToFile(L"LZMADATA", payload);
  Report("demo payload (manifest)", install, TimeSevenZip(sevenZip, payload, work + L"7z-out"));
  return 0;
}

// The installation's way: one session (library loaded once, archive opened once from memory),
// one pass over every item, then one copy action per item placing its staged file.
int Archive(const std::wstring& archivePath, const std::wstring& sevenZip, const std::wstring& work) {
  RedirectFolders(work);
  std::ifstream in(archivePath.c_str(), std::ios::binary);  // mingw's wide-name extension
  const std::string archive((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto start = Clock::now();
  TPayloadSession session;
  if (session.Open(TempDir, L"LZMALIB", archive) != kExtractOK) return std::fprintf(stderr, "cannot open\n"), 1;
  std::vector<std::unique_ptr<TCopyFileAction>> actions;
  std::vector<TStagedItem*> staged;
  TPayloadPlan plan;
  {
    TSevenZipEx lister(TempDir + L"7zxa.dll");  // the item names, as the manifest would hold them
    lister.SetSZFileName(archivePath);
    if (lister.List() < 0) return std::fprintf(stderr, "cannot list the archive\n"), 1;
    for (const std::wstring& path : lister.Files().WStrings) {
      if (path.empty() || path.back() == L'\\') continue;
      actions.push_back(std::make_unique<TCopyFileAction>(L"FILE", L"$INSTALLDIR$", path, path, false, wbAll,
                                                          TDotNetVersions{}, true));
      staged.push_back(plan.Add(session, *actions.back()));
    }
  }
  if (!plan.Stage(session, TempDir + L"Payload\\")) return std::fprintf(stderr, "cannot stage\n"), 1;
  session.Close();
  int failed = 0;
  for (size_t i = 0; i < actions.size(); ++i) {
    actions[i]->StagedItem = staged[i];
    if (!actions[i]->Execute()) ++failed;
  }
  const double install = Seconds(start);
  if (failed) return std::fprintf(stderr, "%d items failed\n", failed), 1;
  char what[64];
  std::snprintf(what, sizeof what, "%zu items", actions.size());
  Report(what, install, TimeSevenZip(sevenZip, archivePath, work + L"7z-out"));
  return 0;
}

// Start-up cost: the setup's silent run with nothing recorded, against a program that exits
// at once (this one, started with no arguments). Best of five each.
int Start(const std::wstring& setup) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  double best[2] = {1e9, 1e9};
  for (int round = 0; round < 5; ++round) {
    best[0] = std::min(best[0], TimeProcess(L"\"" + setup + L"\" /silent"));
    best[1] = std::min(best[1], TimeProcess(L"\"" + std::wstring(self) + L"\""));
  }
  std::printf("%-28s setup /silent %7.3f s   bare program %7.3f s   ratio %6.2f\n", "start, nothing recorded",
              best[0], best[1], best[0] / best[1]);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 1) return 0;  // the bare program of the start-up comparison
  InitMainThreadCalls();
  const std::wstring mode = argc > 1 ? argv[1] : L"";
  if (mode == L"manifest" && argc == 4) return Manifest(argv[2], IncludeTrailingDelimiter(argv[3]));
  if (mode == L"archive" && argc == 5) return Archive(argv[2], argv[3], IncludeTrailingDelimiter(argv[4]));
  if (mode == L"start" && argc == 3) return Start(argv[2]);
  std::fprintf(stderr, "usage: bench_install manifest 7Z_EXE WORK_DIR | archive ARCHIVE 7Z_EXE WORK_DIR | start SETUP_EXE\n");
  return 2;
}
