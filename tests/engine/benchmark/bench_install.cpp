// Installation benchmark (not a test): an installation the installer's way against 7-Zip's own
// 7z.exe extracting the same archive into an empty folder, on the same library under the same
// Wine. Run through scripts/bench-install.
//
//   bench_install manifest 7Z_EXE WORK_DIR           the demo payload (own LZMADATA), whole manifest
//   bench_install archive ARCHIVE 7Z_EXE WORK_DIR    one copy action per item of ARCHIVE, one pass
//   bench_install start SETUP_EXE                    SETUP_EXE /silent (no earlier installation)
//                                                    against a program that exits at once
//   bench_install update SETUP_EXE 7Z_EXE WORK_DIR [EARLIER_SETUP_EXE]
//                                                    SETUP_EXE /silent over an installation, the
//                                                    client stopped and running, against 7z.exe x
//                                                    of the same payload (and EARLIER_SETUP_EXE,
//                                                    another build, in the same rounds); then an
//                                                    update's parts
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>

#include "core/folders.h"
#include "engine/copy_file_action.h"
#include "engine/install_worker.h"
#include "archive/seven_zip.h"
#include "engine/action_texts.h"
#include "engine/install_actions.h"
#include "engine/install_manifest.h"
#include "engine/payload_extraction.h"
#include "engine/payload_session.h"
#include "engine/server_registration.h"
#include "installation_cleanup.h"
#include "process_runner.h"
#include "sysutil/close_application.h"
#include "sysutil/file_paths.h"
#include "process_timing.h"
#include <fstream>
#include <iterator>
#include "sysutil/system_paths.h"
#include "test_support.h"
#include "sysutil/main_thread_call.h"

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

void Report(const char* what, double install, double sevenZip) {
  std::printf("%-28s installation %8.2f s   7z.exe x %8.2f s   ratio %6.2f\n", what, install, sevenZip,
              install / sevenZip);
}

// Tells the parts of an installation apart: the extraction pass ends with its last byte report;
// each ordered action ends with its progress position (placing a file, a link, a registry value,
// a folder; a registered library's action includes its registration tool's start); the rest is
// the worker's end (the temporary folder's removal). Calls come on the main thread, which
// RunInstallWorker pumps while it waits.
class PhaseClock final : public InstallProgressView {
 public:
  void AddDetailsLine(const std::wstring& line) override {
    // "<label>: <file> - <result>"
    const std::wstring& label = ActionTexts().Installation.RegisterDLL;
    if (line.rfind(label + L": ", 0) == 0)
      registered.push_back(line.substr(label.size() + 2, line.rfind(L" - ") - label.size() - 2));
  }
  void SetProgressPosition(int position) override {
    const auto now = Clock::now();
    if (const TCommonAction* action = InstallActions.GetAction(position - 1)) {
      const int kind = IsKeptOnUpdate(action->ActionType()) ? action->ActionType() - 5 : action->ActionType();
      byKind[kind] += std::chrono::duration<double>(now - last).count();
    }
    last = now;
  }
  void SetProgressMax(int max) override { max_ = max; }
  int ProgressMax() const override { return max_; }
  void SetPassProgress(uint64_t done, uint64_t total) override {
    if (done == total) last = passEnd = Clock::now();
  }

  Clock::time_point passEnd{}, last{};
  std::map<int, double> byKind;          // seconds per action kind (kept kinds counted with their own)
  std::vector<std::wstring> registered;  // the libraries whose registration tool was started

 private:
  int max_ = 0;
};

int Manifest(const std::wstring& sevenZip, const std::wstring& work) {
  // What the installation records goes again, so that the start benchmark finds nothing recorded.
  const test::RegKeyCleanup product(HKEY_LOCAL_MACHINE, L"Software\\Tandu");
  const test::RegKeyCleanup uninstall(HKEY_LOCAL_MACHINE,
                                      L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tandu");
  struct RunValueCleanup {
    ~RunValueCleanup() {
      test::DeleteRegValues(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", {L"Tandu"});
    }
  } runValue;
  RedirectFolders(work);
  BuildManifest();
  PhaseClock phases;
  const auto start = Clock::now();
  bool unused = false;
  const bool ok = RunInstallWorker(false, &phases, nullptr, nullptr, nullptr, true, false, nullptr, unused);
  const double install = Seconds(start);
  if (!ok) return std::fprintf(stderr, "installation failed\n"), 1;

  const std::wstring payload = work + L"payload.7z";
  ExtractResourceToFile(L"LZMADATA", payload);
  const double sevenZipTime = test::TimeSevenZipExtract(sevenZip, payload, work + L"7z-out");
  Report("demo payload (manifest)", install, sevenZipTime);
  const double pass = std::chrono::duration<double>(phases.passEnd - start).count();
  std::printf("%-28s start and pass %6.2f s   ratio %6.2f   then the actions and the end:\n", "", pass,
              pass / sevenZipTime);
  double actions = 0;
  for (const auto& [kind, label] : std::vector<std::pair<int, const char*>>{
           {acFile, "files"}, {acShortcut, "links"}, {acRegistry, "registry values"}, {acDir, "folders"}}) {
    std::printf("%-28s   %-16s %6.2f s\n", "", label, phases.byKind[kind]);
    actions += phases.byKind[kind];
  }
  std::printf("%-28s   %-16s %6.2f s\n", "", "end", install - pass - actions);
  // The files' part holds the registration tool's starts: the same starts again, timed alone.
  const auto registrationStart = Clock::now();
  for (const std::wstring& name : phases.registered) RegisterServer(InstallDir + name);
  std::printf("%-28s   of the files: %zu registration tool starts %6.2f s\n", "", phases.registered.size(),
              Seconds(registrationStart));
  return 0;
}

// The installation's way: one session (library loaded once, archive opened once from memory),
// one pass over every item, then one copy action per item placing its staged file.
int Archive(const std::wstring& archivePath, const std::wstring& sevenZip, const std::wstring& work) {
  RedirectFolders(work);
  std::ifstream in(archivePath.c_str(), std::ios::binary);  // mingw's wide-name extension
  const std::string archive((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto start = Clock::now();
  PayloadSession session;
  if (session.Open(TempDir, L"LZMALIB", archive) != kExtractOK) return std::fprintf(stderr, "cannot open\n"), 1;
  std::vector<std::unique_ptr<TCopyFileAction>> actions;
  std::vector<StagedPayloadItem*> staged;
  PayloadPlan plan;
  {
    TSevenZipEx lister(TempDir + L"7zxa.dll");  // the item names, as the manifest would hold them
    lister.SetSZFileName(archivePath);
    if (lister.List() < 0) return std::fprintf(stderr, "cannot list the archive\n"), 1;
    for (const std::wstring& path : lister.Files().WStrings) {
      if (path.empty() || path.back() == L'\\') continue;
      actions.push_back(std::make_unique<TCopyFileAction>(L"FILE", L"$INSTALLDIR$", path, path, false, wbAll,
                                                          TDotNetVersions{}, true));
      staged.push_back(plan.Add(session, actions.back()->PlannedItem()));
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
  Report(what, install, test::TimeSevenZipExtract(sevenZip, archivePath, work + L"7z-out"));
  return 0;
}

// Start-up cost: the setup's silent run with nothing recorded, against a program that exits at
// once (the C runtime's libraries only) and against one with the setup's manifest and import
// table that exits at once (the libraries' loading under Wine). Best of nine rounds, the three
// programs taking turns.
int Start(const std::wstring& setup) {
  std::wstring recorded;
  if (ReadPrevInstallDir(recorded)) {
    return std::fprintf(stderr, "an installation is recorded (Install_Dir): the silent run would update it\n"), 1;
  }
  const std::wstring dir = test::ExeDir();
  const std::wstring commands[] = {L"\"" + setup + L"\" /silent", L"\"" + dir + L"bench_bare_program.exe\"",
                                   L"\"" + dir + L"bench_same_imports_program.exe\""};
  double best[3] = {1e9, 1e9, 1e9};
  for (int round = 0; round < 9; ++round) {
    for (int i = 0; i < 3; ++i) best[i] = std::min(best[i], test::TimeProcess(commands[i]));
  }
  std::printf("%-28s setup /silent %7.3f s   bare program %7.3f s   ratio %6.2f\n", "start, nothing recorded", best[0],
              best[1], best[0] / best[1]);
  std::printf("%-28s same imports  %7.3f s   ratio to bare %6.2f   setup's own part %7.3f s\n", "", best[2],
              best[2] / best[1], best[0] - best[2]);
  return 0;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The client's command-line record (the stand-in client appends each start's arguments).
std::wstring ClientRecord() { return InstallDir + L"Tandu.exe.args"; }

bool ClientStartedWithUpdate() {
  return test::FileExists(ClientRecord()) && test::ReadFileBytes(ClientRecord()).find("-update") != std::string::npos;
}

// Ends the client that an update started and waits for its launch batch, so that the next round
// starts from the same state.
bool SettleAfterUpdate(const std::set<std::wstring>& launches) {
  if (!test::WaitUntil("the client's start", ClientStartedWithUpdate, 30000)) return false;
  const bool settled = test::WaitUntil(
      "the client's window", [] { return FindWindowW(L"fMain", nullptr); }, 30000);
  CloseApplication(L"fMain", {InstallDir + L"Tandu.exe"});
  return settled && test::WaitForLaunchesToEnd(launches) && test::WaitUntilNoProcess(L"regsvr32.exe", 30000);
}

// Seconds from the setup's start to its exit (client stopped), and to the client's start with
// "-update" (client running: the setup closes it first).
struct UpdateTimes {
  double toExit = -1;
  double toClient = -1;
};

UpdateTimes TimeUpdate(const std::wstring& setup, bool clientRunning, const std::set<std::wstring>& launches) {
  UpdateTimes times;
  DeleteFileW(ClientRecord().c_str());
  test::StartedProcess client;
  if (clientRunning) {
    client = test::StartProcess(test::Quoted(InstallDir + L"Tandu.exe") + L" -startup");
    if (!client || !test::WaitUntil(
                       "the client's window", [] { return FindWindowW(L"fMain", nullptr); }, 30000)) {
      return times;
    }
  }
  const auto start = Clock::now();
  const test::StartedProcess update = test::StartProcess(test::Quoted(setup) + L" /silent");
  if (!update) return times;
  for (bool exited = false, started = false; !(exited && started);) {
    if (!exited && update.Ended(0)) exited = true, times.toExit = Seconds(start);
    if (!started && ClientStartedWithUpdate()) started = true, times.toClient = Seconds(start);
    if (Seconds(start) > 120) return UpdateTimes{};
    Sleep(2);
  }
  return SettleAfterUpdate(launches) ? times : UpdateTimes{};
}

void ReportUpdates(const char* what, const std::vector<double>& toExit, const std::vector<double>& toClient,
                   double sevenZipTime) {
  std::printf("%-28s to exit %7.3f s   ratio %6.2f   to the client's start %7.3f s   ratio %6.2f\n", what,
              Median(toExit), Median(toExit) / sevenZipTime, Median(toClient), Median(toClient) / sevenZipTime);
}

// The update of the demo payload's installation in the prefix's own folders: a first installation
// is made, then TanduSetup.exe /silent updates it, seven rounds with the programs taking turns
// (7z.exe x, an update with the client stopped, one with the client running, the same with the
// earlier setup when one is named), medians printed. Then the parts of an update, each timed
// alone in this process.
int Update(const std::wstring& setup, const std::wstring& sevenZip, const std::wstring& work,
           const std::wstring& earlierSetup) {
  if (!InitFolders()) return std::fprintf(stderr, "no folders\n"), 1;
  std::wstring recorded;
  if (ReadPrevInstallDir(recorded)) {
    return std::fprintf(stderr, "an installation is recorded (Install_Dir): the benchmark makes its own\n"), 1;
  }
  struct Cleanup {
    ~Cleanup() { test::RemoveInstallation(); }
  } cleanup;
  const std::set<std::wstring> launches = test::LaunchBatchFolders();
  BuildManifest();
  bool unused = false;
  ForceDirectories(TempDir);
  if (!RunInstallWorker(false, nullptr, nullptr, nullptr, nullptr, true, false, nullptr, unused) ||
      !test::WaitUntilNoProcess(L"regsvr32.exe", 30000)) {
    return std::fprintf(stderr, "the first installation failed\n"), 1;
  }
  ForceDirectories(work);
  const std::wstring payload = work + L"payload.7z";
  ExtractResourceToFile(L"LZMADATA", payload);

  struct Series {
    std::vector<double> toExit, toClient;
  };
  std::vector<double> sevenZipTimes;
  Series series[4];  // this setup stopped, running; the earlier one stopped, running
  const std::wstring setups[] = {setup, earlierSetup};
  for (int round = 0; round < 7; ++round) {
    test::RemoveTree(work + L"7z-out");
    sevenZipTimes.push_back(test::TimeSevenZipExtract(sevenZip, payload, work + L"7z-out"));
    for (int s = 0; s < 4; ++s) {
      if (setups[s / 2].empty()) continue;
      const UpdateTimes t = TimeUpdate(setups[s / 2], s % 2 == 1, launches);
      if (t.toExit < 0) return std::fprintf(stderr, "an update failed in round %d\n", round + 1), 1;
      series[s].toExit.push_back(t.toExit), series[s].toClient.push_back(t.toClient);
    }
  }
  const double sevenZipTime = Median(sevenZipTimes);
  std::printf("%-28s 7z.exe x %7.3f s (median of 7 rounds, the programs taking turns)\n", "update, demo payload",
              sevenZipTime);
  const char* const labels[] = {"  client stopped", "  client running", "  earlier setup, stopped",
                                "  earlier setup, running"};
  for (int s = 0; s < 4; ++s) {
    if (!series[s].toExit.empty()) ReportUpdates(labels[s], series[s].toExit, series[s].toClient, sevenZipTime);
  }

  // The parts, each alone: closing the running client; the three libraries' unregistration one
  // after another and side by side (and their registration side by side again, which restores
  // them); the worker's run of an update in this process.
  std::vector<std::wstring> libraries;
  for (const wchar_t* name : {L"Extension.dll", L"CtxMenu.dll", L"FileHook.dll"}) {
    if (FileExists(InstallDir + name)) libraries.push_back(InstallDir + name);
  }
  {
    const test::StartedProcess client = test::StartProcess(test::Quoted(InstallDir + L"Tandu.exe") + L" -startup");
    test::WaitUntil(
        "the client's window", [] { return FindWindowW(L"fMain", nullptr); }, 30000);
    const auto start = Clock::now();
    CloseApplication(L"fMain", {InstallDir + L"Tandu.exe"});
    std::printf("%-28s %7.3f s\n", "  close the running client", Seconds(start));
  }
  {
    auto start = Clock::now();
    for (const std::wstring& library : libraries) UnregisterServer(library);
    const double oneByOne = Seconds(start);
    RegisterServers(libraries);
    start = Clock::now();
    UnregisterServers(libraries);
    const double together = Seconds(start);
    start = Clock::now();
    RegisterServers(libraries);
    std::printf(
        "%-28s %zu libraries: one after another %7.3f s   side by side %7.3f s   registered side by side "
        "%7.3f s\n",
        "  unregistration", libraries.size(), oneByOne, together, Seconds(start));
  }
  {
    PrevInstallDir = InstallDir;
    ForceDirectories(TempDir);
    PhaseClock phases;
    const auto start = Clock::now();
    const bool ok = RunInstallWorker(false, &phases, nullptr, nullptr, nullptr, true, false, nullptr, unused);
    const double worker = Seconds(start);
    if (!ok || !test::WaitUntilNoProcess(L"regsvr32.exe", 30000)) return std::fprintf(stderr, "update failed\n"), 1;
    const double pass = std::chrono::duration<double>(phases.passEnd - start).count();
    std::printf("%-28s %7.3f s: start and pass %6.3f s, then the earlier installation's removal and the actions:\n",
                "  the worker's update run", worker, pass);
    double actions = 0;
    for (const auto& [kind, label] :
         std::vector<std::pair<int, const char*>>{{acDir, "folders, the first with the removal"},
                                                  {acFile, "files"},
                                                  {acShortcut, "links"},
                                                  {acRegistry, "registry values"}}) {
      std::printf("%-28s   %-26s %6.3f s\n", "", label, phases.byKind[kind]);
      actions += phases.byKind[kind];
    }
    std::printf("%-28s   %-26s %6.3f s\n", "", "end", worker - pass - actions);
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  InitMainThreadCalls();
  const std::wstring mode = argc > 1 ? argv[1] : L"";
  if (mode == L"manifest" && argc == 4) return Manifest(argv[2], IncludeTrailingDelimiter(argv[3]));
  if (mode == L"archive" && argc == 5) return Archive(argv[2], argv[3], IncludeTrailingDelimiter(argv[4]));
  if (mode == L"start" && argc == 3) return Start(argv[2]);
  if (mode == L"update" && (argc == 5 || argc == 6)) {
    return Update(argv[2], argv[3], IncludeTrailingDelimiter(argv[4]), argc == 6 ? argv[5] : L"");
  }
  std::fprintf(stderr,
               "usage: bench_install manifest 7Z_EXE WORK_DIR | archive ARCHIVE 7Z_EXE WORK_DIR | start SETUP_EXE | "
               "update SETUP_EXE 7Z_EXE WORK_DIR [EARLIER_SETUP_EXE]\n");
  return 2;
}
