// The setup killed in the middle of an update and of a first installation, through its real
// executable (a test build whose journal pauses at a numbered step, TanduSetupKillPoints.exe):
// after each kill and the rollback that the next start runs first, the Run value starts the
// client and every file of the installation belongs to one version; the next run leaves the
// newer installation whole.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "core/folders.h"
#include "core/product.h"
#include "engine/install_manifest.h"
#include "engine/install_transaction.h"
#include "engine/install_worker.h"
#include "installation_cleanup.h"
#include "process_runner.h"
#include "setup_run_fixture.h"
#include "sysutil/main_thread_call.h"
#include "sysutil/registry.h"
#include "sysutil/system_paths.h"
#include "test_support.h"
#include "wait.h"

using namespace tandu;
using tandu::test::Narrow;

namespace {

const wchar_t* const kRunKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// Every file of the installation (the setup's own folder left out) with its bytes.
using Files = std::map<std::wstring, std::string>;

void CollectFiles(const std::wstring& dir, const std::wstring& relative, Files& files) {
  for (const auto& entry : tandu::test::ListDir(dir)) {
    if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (entry.name != TransactionFolderName)
        CollectFiles(dir + entry.name + L"\\", relative + entry.name + L"\\", files);
    } else if (entry.name != L"Tandu.exe.args") {  // the stand-in client's record of its starts
      files[relative + entry.name] = tandu::test::ReadFileBytes(dir + entry.name);
    }
  }
}

Files InstalledFiles() {
  Files files;
  CollectFiles(InstallDir, L"", files);
  return files;
}

// The earlier installation: every file of the newer one with bytes of its own appended (a
// program or library still loads with them).
void MakeEarlier(const Files& newer) {
  for (const auto& [name, bytes] : newer) tandu::test::WriteFileBytes(InstallDir + name, bytes + "earlier");
}

Files Earlier(const Files& newer) {
  Files earlier = newer;
  for (auto& entry : earlier) entry.second += "earlier";
  return earlier;
}

// Names of the files that differ, for the failure message.
std::string Differences(const Files& actual, const Files& expected) {
  std::string names;
  for (const auto& [name, bytes] : expected) {
    const auto found = actual.find(name);
    if (found == actual.end())
      names += " missing:" + Narrow(name);
    else if (found->second != bytes)
      names += " changed:" + Narrow(name);
  }
  for (const auto& entry : actual) {
    if (!expected.count(entry.first)) names += " extra:" + Narrow(entry.first);
  }
  return names;
}

// The names in a folder, for a failure message.
std::string Listing(const std::wstring& dir) {
  std::string names;
  for (const auto& entry : tandu::test::ListDir(dir)) names += " " + Narrow(entry.name);
  return names;
}

class KillPoints : public tandu::test::SetupRunFixture {
 protected:
  // Runs the setup; with pauseAt, until its journal reaches that step, then kills it. The log of
  // steps ("number kind" lines) when asked for. False when it did not get there (or not end).
  bool RunSetup(bool silent, int pauseAt, std::string* stepLog = nullptr) {
    const tandu::test::SavedEnvironment saved(
        {L"TANDU_TEST_PAUSE_AT_STEP", L"TANDU_TEST_PAUSE_MARKER", L"TANDU_TEST_STEP_LOG"});
    const std::wstring marker = scratch_ / L"paused";
    const std::wstring log = scratch_ / L"steps";
    DeleteFileW(marker.c_str());
    DeleteFileW(log.c_str());
    SetEnvironmentVariableW(L"TANDU_TEST_PAUSE_AT_STEP", pauseAt > 0 ? std::to_wstring(pauseAt).c_str() : nullptr);
    SetEnvironmentVariableW(L"TANDU_TEST_PAUSE_MARKER", marker.c_str());
    SetEnvironmentVariableW(L"TANDU_TEST_STEP_LOG", log.c_str());
    const tandu::test::StartedProcess setup = tandu::test::StartProcess(
        tandu::test::Quoted(tandu::test::ExeDir() + L"TanduSetupKillPoints.exe") + (silent ? L" /silent" : L""));
    if (!setup) return false;
    bool reached = false;
    if (pauseAt > 0) {
      reached = tandu::test::WaitUntil(
                    "the setup at step " + std::to_string(pauseAt),
                    [&] { return tandu::test::FileExists(marker) || setup.Ended(); }, 180000) &&
                tandu::test::FileExists(marker);
      setup.Terminate(10000);
    } else {
      reached = setup.ExitCode(300000) == 0;
      // The client it started (through a batch file, not waited for) is up and closed again
      // before the next run: one that came up late would hold its old file in the next.
      if (reached && silent) {
        // When it does not come, what of the launch is there says where it stopped.
        const std::wstring args = InstallDir + ClientFileName + L".args";
        EXPECT_TRUE(tandu::test::WaitUntil("the updated client", [] { return FindWindowW(L"fMain", nullptr); }))
            << "client running: " << tandu::test::ProcessRunning(ClientFileName)
            << ", cmd.exe: " << tandu::test::ProcessRunning(L"cmd.exe")
            << ", chcp.com: " << tandu::test::ProcessRunning(L"chcp.com")
            << ", conhost.exe: " << tandu::test::ProcessRunning(L"conhost.exe") << ", its command lines: "
            << (tandu::test::FileExists(args) ? tandu::test::ReadFileBytes(args) : std::string("none"));
      }
      EXPECT_TRUE(tandu::test::WaitForLaunchesToEnd(launches_));
      if (HWND client = FindWindowW(L"fMain", nullptr)) tandu::test::CloseWindowAndWait(client);
    }
    // Tools it started and waited for end with it or shortly after.
    EXPECT_TRUE(tandu::test::WaitUntilNoProcess(L"regsvr32.exe", 60000));
    const std::string steps = tandu::test::FileExists(log) ? tandu::test::ReadFileBytes(log) : std::string();
    if (stepLog) *stepLog = steps;
    if (!reached) ADD_FAILURE() << "steps reached: " << steps.substr(steps.size() > 80 ? steps.size() - 80 : 0);
    return reached;
  }

  // The Run value's program exists and starts (the stand-in client opens its window).
  ::testing::AssertionResult RunValueStartsTheClient() {
    const std::wstring value = ReadRegString(HKEY_CURRENT_USER, kRunKey, ProgName);
    const size_t end = value.find(L'"', 1);
    if (value.empty() || value[0] != L'"' || end == std::wstring::npos)
      return ::testing::AssertionFailure() << "Run value: " << Narrow(value);
    const std::wstring program = value.substr(1, end - 1);
    const tandu::test::StartedProcess client = tandu::test::StartProcess(value);
    if (!client) return ::testing::AssertionFailure() << "cannot start " << Narrow(program);
    const bool up =
        tandu::test::WaitUntil("the client's window", [] { return FindWindowW(L"fMain", nullptr) != nullptr; });
    client.Terminate();
    if (!up) return ::testing::AssertionFailure() << Narrow(program) << " showed no window";
    return ::testing::AssertionSuccess();
  }

  // The steps to kill at: the first of each kind, then evenly spread, at least `count`.
  static std::vector<int> PointsOf(const std::string& log, size_t count) {
    std::vector<std::pair<int, char>> steps;
    std::istringstream lines(log);
    int number = 0;
    char kind = 0;
    while (lines >> number >> kind) steps.emplace_back(number, kind);
    std::vector<int> points;
    std::string seen;
    for (const auto& [n, k] : steps) {
      if (seen.find(k) == std::string::npos) {
        seen += k;
        points.push_back(n);
      }
    }
    for (size_t i = 1; points.size() < count && i <= count && !steps.empty(); ++i)
      points.push_back(steps[(steps.size() - 1) * i / count].first);
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
  }

  tandu::test::ScratchDir scratch_{L"tandu-kill"};
};

// 20 and more points of an update, spread over the journal of a whole one: the registry's state,
// the unregistrations and moves aside of the removal, the placements, the commit. Two halves of
// the points (the parameter), each in a prefix of its own, so that they run side by side.
class UpdateKillPoints : public KillPoints, public ::testing::WithParamInterface<int> {};

TEST_P(UpdateKillPoints, AnUpdateKilledAtAnyStepLeavesOneWholeInstallation) {
  ASSERT_TRUE(RunSetup(false, 0)) << "a first installation";
  const Files newer = InstalledFiles();
  ASSERT_GT(newer.size(), 30u);
  const Files earlier = Earlier(newer);

  MakeEarlier(newer);
  std::string log;
  ASSERT_TRUE(RunSetup(true, 0, &log)) << "a whole update";
  ASSERT_TRUE(InstalledFiles() == newer) << Differences(InstalledFiles(), newer);
  const std::vector<int> points = PointsOf(log, 22);
  ASSERT_GE(points.size(), 20u) << log;
  const std::string kinds = "HVUMNC";
  for (char k : kinds) EXPECT_NE(log.find(std::string(" ") + k), std::string::npos) << "no step of kind " << k;

  for (size_t i = static_cast<size_t>(GetParam()); i < points.size(); i += 2) {
    const int point = points[i];
    SCOPED_TRACE("killed at step " + std::to_string(point));
    MakeEarlier(newer);
    ASSERT_TRUE(RunSetup(true, point));
    // What the next start of the setup does first.
    EXPECT_TRUE(RecoverInterruptedInstallation());
    const Files now = InstalledFiles();
    EXPECT_TRUE(now == earlier || now == newer) << "mixed:" << Differences(now, earlier);
    EXPECT_TRUE(RunValueStartsTheClient());
    EXPECT_FALSE(DirectoryExists(InstallDir + TransactionFolderName)) << Listing(InstallDir + TransactionFolderName);
    EXPECT_TRUE(ReadRegString(HKEY_LOCAL_MACHINE, ProductKey, SetupTransactionValue).empty());
    EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, UninstallEntryKey, L"UninstallString"),
              L"\"" + InstallDir + L"Uninstall.exe\"");

    ASSERT_TRUE(RunSetup(true, 0)) << "the next run";
    EXPECT_TRUE(InstalledFiles() == newer) << Differences(InstalledFiles(), newer);
  }
}

INSTANTIATE_TEST_SUITE_P(Halves, UpdateKillPoints, ::testing::Values(0, 1));

// 10 points of a first installation: killed, it is removed by the next start (nothing of it
// recorded); killed after its commit mark, it stays whole. The next run installs it whole.
TEST_F(KillPoints, AFirstInstallationKilledAtAnyStepIsRemovedOrWhole) {
  // The steps are counted on a machine as each point finds it: a first installation removed
  // again (the per-user data folder it made stays, so the counted run does not journal it).
  ASSERT_TRUE(RunSetup(false, 0));
  tandu::test::RemoveInstallation();
  std::string log;
  ASSERT_TRUE(RunSetup(false, 0, &log));
  const Files newer = InstalledFiles();
  const std::vector<int> points = PointsOf(log, 10);
  ASSERT_GE(points.size(), 10u) << log;
  const int commit = std::stoi(log.substr(log.rfind('\n', log.size() - 2) + 1));

  for (int point : points) {
    SCOPED_TRACE("killed at step " + std::to_string(point));
    tandu::test::RemoveInstallation();
    ASSERT_TRUE(RunSetup(false, point));
    EXPECT_TRUE(RecoverInterruptedInstallation());
    if (point >= commit) {
      EXPECT_TRUE(InstalledFiles() == newer) << Differences(InstalledFiles(), newer);
      EXPECT_TRUE(RunValueStartsTheClient());
    } else {
      EXPECT_TRUE(InstalledFiles().empty()) << Differences(InstalledFiles(), {});
      EXPECT_TRUE(ReadRegString(HKEY_LOCAL_MACHINE, ProductKey, L"Install_Dir").empty());
      EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, UninstallEntryKey, false));
      EXPECT_TRUE(ReadRegString(HKEY_CURRENT_USER, kRunKey, ProgName).empty());
      EXPECT_FALSE(FileExists(DesktopDir + ProgName + L".lnk"));
      EXPECT_FALSE(FileExists(SMProgramsDir + ProgName + L"\\" + ProgName + L".lnk"));
    }
    ASSERT_TRUE(RunSetup(false, 0)) << "the next run";
    EXPECT_TRUE(InstalledFiles() == newer) << Differences(InstalledFiles(), newer);
  }
}

// The real entry finishes the rollback before it updates: killed half-way through the removal,
// the next /silent run leaves the newer installation whole (the earlier one's files moved aside
// would stop its own transaction from beginning otherwise).
TEST_F(KillPoints, TheNextSilentRunRollsBackFirst) {
  ASSERT_TRUE(RunSetup(false, 0));
  const Files newer = InstalledFiles();
  MakeEarlier(newer);
  std::string log;
  ASSERT_TRUE(RunSetup(true, 0, &log));
  const size_t move = log.find(" M\n", log.find(" M\n") + 1);
  ASSERT_NE(move, std::string::npos);
  const int point = std::stoi(log.substr(log.rfind('\n', move) + 1));

  MakeEarlier(newer);
  ASSERT_TRUE(RunSetup(true, point));
  ASSERT_TRUE(DirectoryExists(InstallDir + TransactionFolderName));
  ASSERT_TRUE(RunSetup(true, 0));
  EXPECT_TRUE(InstalledFiles() == newer) << Differences(InstalledFiles(), newer);
  EXPECT_FALSE(DirectoryExists(InstallDir + TransactionFolderName));
}

}  // namespace
