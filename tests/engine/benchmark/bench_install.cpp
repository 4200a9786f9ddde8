// Installation benchmark (not a test): an installation the installer's way against 7-Zip's own
// 7z.exe extracting the same archive into an empty folder, on the same library under the same
// Wine. Run through scripts/bench-install.
//
//   bench_install manifest 7Z_EXE WORK_DIR           the demo payload (own LZMADATA), whole manifest
//   bench_install archive ARCHIVE 7Z_EXE WORK_DIR    one copy action per item of ARCHIVE
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "app/folders.h"
#include "app/install_worker.h"
#include "archive/seven_zip.h"
#include "engine/install_manifest.h"
#include "engine/install_thread.h"
#include "engine/payload_extraction.h"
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

double TimeSevenZip(const std::wstring& sevenZip, const std::wstring& archive, const std::wstring& out) {
  std::wstring cmd = L"\"" + sevenZip + L"\" x -y -bso0 -bsp0 -o\"" + out + L"\" \"" + archive + L"\"";
  STARTUPINFOW si{sizeof si};
  PROCESS_INFORMATION pi{};
  const auto start = Clock::now();
  if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
  WaitForSingleObject(pi.hProcess, INFINITE);
  const double seconds = Seconds(start);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return seconds;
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

int Archive(const std::wstring& archivePath, const std::wstring& sevenZip, const std::wstring& work) {
  RedirectFolders(work);
  // The item list, as the manifest would name them.
  ExtractResourceToFile(L"LZMALIB", TempDir + L"7zxa.dll");
  std::vector<std::wstring> items;
  {
    TSevenZipEx lister(TempDir + L"7zxa.dll");
    lister.SetSZFileName(archivePath);
    if (lister.List() < 0) return std::fprintf(stderr, "cannot list the archive\n"), 1;
    for (const std::wstring& path : lister.Files().WStrings) {
      if (!path.empty() && path.back() != L'\\') items.push_back(path);
    }
  }
  const auto start = Clock::now();
  CopyFileW(archivePath.c_str(), (TempDir + L"Data.dat").c_str(), FALSE);  // the worker's payload step
  int failed = 0;
  for (const std::wstring& item : items) {
    TCopyFileAction action(L"FILE", L"$INSTALLDIR$", item, item, false, wbAll, {}, true);
    if (!action.Execute()) ++failed;
  }
  const double install = Seconds(start);
  if (failed) return std::fprintf(stderr, "%d items failed\n", failed), 1;
  char what[64];
  std::snprintf(what, sizeof what, "%zu items", items.size());
  Report(what, install, TimeSevenZip(sevenZip, archivePath, work + L"7z-out"));
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  InitMainThreadCalls();
  const std::wstring mode = argc > 1 ? argv[1] : L"";
  if (mode == L"manifest" && argc == 4) return Manifest(argv[2], IncludeTrailingDelimiter(argv[3]));
  if (mode == L"archive" && argc == 5) return Archive(argv[2], argv[3], IncludeTrailingDelimiter(argv[4]));
  std::fprintf(stderr, "usage: bench_install manifest 7Z_EXE WORK_DIR | archive ARCHIVE 7Z_EXE WORK_DIR\n");
  return 2;
}
