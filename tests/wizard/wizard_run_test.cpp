// The wizard of the real TanduSetup.exe, walked through as a user does: the language dialog, the
// welcome, location and progress pages, the client started at the end; and the screenshots of
// every page and of the folder dialog in five languages.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>

#include "core/folders.h"
#include "i18n/languages.h"
#include "installation_cleanup.h"
#include "pending_operations.h"
#include "setup_driver.h"
#include "sysutil/close_application.h"
#include "sysutil/file_paths.h"
#include "sysutil/http_get.h"
#include "sysutil/registry.h"
#include "sysutil/system_paths.h"
#include "test_http_server.h"
#include "test_support.h"
#include "ui_driver.h"
#include "wizard/location_page.h"
#include "wizard/message_dialog.h"
#include "wizard/wizard_ids.h"

using namespace tandu;
using tandu::test::RunningSetup;
namespace drv = tandu::test::ui;

namespace {

const wchar_t* const kProductKey = L"Software\\Tandu";
const wchar_t* const kRunKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// The client's recorded command lines, waiting up to waitMs for the first one.
std::string ClientStarts(const std::wstring& installDir, DWORD waitMs) {
  const std::wstring args = installDir + L"Tandu.exe.args";
  std::string text;
  test::WaitUntil(
      "the client's command line in " + test::Narrow(args),
      [&] {
        if (test::FileExists(args)) text = test::ReadFileBytes(args);
        return !text.empty();
      },
      waitMs);
  return text;
}

// The index of the log's last line that ends in the failed result, -1 when none does.
int LastFailedLine(HWND log, const std::wstring& failed) {
  const int count = static_cast<int>(SendMessageW(log, EM_GETLINECOUNT, 0, 0));
  for (int line = count - 1; line >= 0; --line) {
    wchar_t buffer[512] = L"";
    *reinterpret_cast<WORD*>(buffer) = 511;
    const int n =
        static_cast<int>(SendMessageW(log, EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buffer)));
    const std::wstring text(buffer, static_cast<size_t>(n));
    const std::wstring end = L" - " + failed;
    if (text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0) return line;
  }
  return -1;
}

// Whether the line's first character lies inside the log's client area.
bool LineShows(HWND log, int line) {
  const LRESULT start = SendMessageW(log, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
  const LRESULT pos = start < 0 ? -1 : SendMessageW(log, EM_POSFROMCHAR, static_cast<WPARAM>(start), 0);
  if (pos == -1) return false;
  RECT client{};
  GetClientRect(log, &client);
  const int y = static_cast<short>(HIWORD(pos));
  return y >= client.top && y < client.bottom;
}

class Wizard : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(InitFolders());
    test::RemoveInstallation();
    launches_ = test::LaunchBatchFolders();
  }
  void TearDown() override {
    // A client the setup launched is started by a batch file that removes its folder as it ends.
    EXPECT_TRUE(test::WaitForLaunchesToEnd(launches_));
    test::RemoveInstallation();
  }

  // Starts the setup, chooses the language and waits for the welcome page.
  HWND StartWizard(RunningSetup& setup, TLang lang, const std::wstring& shotPrefix = L"") {
    HWND dlg = test::WaitForLanguageDialog(setup);
    if (!dlg) return nullptr;
    if (!shotPrefix.empty()) drv::SaveScreenshot(dlg, shotPrefix + L"language");
    test::ChooseLanguage(dlg, lang);
    HWND wizard = test::WaitForWizard(setup);
    if (wizard && !test::WaitUntilShows(wizard, kWelcomeTitle)) return nullptr;
    return wizard;
  }
  // Starts the setup in the language and walks it to the click on "Install" over the default
  // folder; nullptr when a page did not show.
  HWND StartInstalling(RunningSetup& setup, TLang lang) {
    HWND wizard = StartWizard(setup, lang);
    if (!wizard) return nullptr;
    drv::Click(Control(wizard, kWizardButtonNext));
    if (!test::WaitUntilShows(wizard, kLocationEdit)) return nullptr;
    drv::Click(Control(wizard, kWizardButtonInstall));
    return wizard;
  }
  static HWND Control(HWND wizard, int id) { return drv::FindControl(wizard, id); }
  std::set<std::wstring> launches_;
};

// A statistics endpoint that sends its header a byte every 2 s: the
// finished wizard stays on the progress page for the report's whole deadline.
test::DripAnswer TricklingHeader() { return test::DripAnswer{"HTTP/1.1 200 OK\r\nX-Slow: ", "a"}; }

TEST_F(Wizard, FirstInstallationInGermanStartsTheClientWithItsLanguage) {
  // The report holds the progress page for seconds after the installation, so that the close
  // below meets that page whatever the installation's speed.
  test::TestHttpServer stats(TricklingHeader());
  const test::LocalStatsPort port(stats.Port());
  const std::wstring tempInst = GetSystemTempDir() + L"TempInst";
  const std::vector<std::wstring> pendingBefore = test::PendingDeletionsUnder(tempInst);
  RunningSetup setup(L"", test::ExeDir() + L"TanduSetupLocalStats.exe");
  HWND wizard = StartWizard(setup, lGerman);
  ASSERT_NE(nullptr, wizard);
  EXPECT_EQ(L"Tandu", drv::Text(wizard));
  // Welcome: Next, no Prev.
  EXPECT_TRUE(test::Shows(wizard, kWizardButtonNext));
  EXPECT_FALSE(test::Shows(wizard, kWizardButtonPrev));
  EXPECT_FALSE(test::Shows(wizard, kWizardButtonInstall));
  drv::Click(Control(wizard, kWizardButtonNext));

  // Location: the default folder; Install in Next's place, Prev shown.
  ASSERT_TRUE(test::WaitUntilShows(wizard, kLocationEdit));
  EXPECT_EQ(InstallDir, drv::Text(Control(wizard, kLocationEdit)));
  EXPECT_TRUE(test::Shows(wizard, kWizardButtonInstall));
  EXPECT_FALSE(test::Shows(wizard, kWizardButtonNext));
  EXPECT_TRUE(test::Shows(wizard, kWizardButtonPrev));
  EXPECT_EQ(drv::Rect96(Control(wizard, kWizardButtonNext)).left,
            drv::Rect96(Control(wizard, kWizardButtonInstall)).left);
  drv::Click(Control(wizard, kWizardButtonInstall));

  // Progress: every button disabled, Finish in Install's place.
  ASSERT_TRUE(test::WaitUntilShows(wizard, kProgressInstallBar, 10000));
  EXPECT_TRUE(test::Shows(wizard, kWizardButtonFinish));
  EXPECT_FALSE(drv::IsEnabled(Control(wizard, kWizardButtonFinish)));
  EXPECT_FALSE(drv::IsEnabled(Control(wizard, kWizardButtonCancel)));
  EXPECT_FALSE(drv::IsEnabled(Control(wizard, kWizardButtonPrev)));
  EXPECT_FALSE(test::Shows(wizard, kProgressDownloadBar));
  // Details first: the solid payload installs in a few seconds, and the wait below may outlast it.
  drv::Click(Control(wizard, kProgressDetails));
  EXPECT_TRUE(test::Shows(wizard, kProgressMemo));
  EXPECT_FALSE(drv::IsEnabled(Control(wizard, kProgressDetails)));
  // Closing on the progress page: no question, the window stays, the setup goes on.
  PostMessageW(wizard, WM_CLOSE, 0, 0);
  EXPECT_EQ(nullptr, test::WaitForMessageDialog(setup, 1000));
  EXPECT_TRUE(IsWindowVisible(wizard));
  EXPECT_EQ(-1, setup.ExitCode(0));

  // The wizard finishes by itself and the client starts installed, in German.
  EXPECT_EQ(0, setup.ExitCode(180000));
  const std::string starts = ClientStarts(InstallDir, 30000);
  EXPECT_NE(std::string::npos, starts.find("-install")) << starts;
  EXPECT_NE(std::string::npos, starts.find("-lngde")) << starts;
  // The table's built-in language name, as the language table holds it.
  EXPECT_EQ(L"German", ReadRegString(HKEY_LOCAL_MACHINE, kProductKey, L"Install_Lang"));
  EXPECT_EQ(ExcludeTrailingDelimiter(InstallDir), ReadRegString(HKEY_LOCAL_MACHINE, kProductKey, L"Install_Dir"));
  EXPECT_TRUE(test::FileExists(InstallDir + L"Tandu.exe"));
  EXPECT_TRUE(test::FileExists(SMProgramsDir + L"Tandu\\Tandu.lnk"));
  EXPECT_EQ(L"\"" + InstallDir + L"Tandu.exe\" -startup", ReadRegString(HKEY_CURRENT_USER, kRunKey, L"Tandu"));
  // The setup's own folder went through its hold: nothing of it waits for the next start.
  EXPECT_EQ(test::PendingDeletionsUnder(tempInst), pendingBefore);
}

// Escape in the open details log while the installation runs: the log and its page stay (the
// log's multiline edit asks its parent to close on Escape), nothing asks, and the installation
// goes on to its end.
TEST_F(Wizard, EscapeInTheDetailsLogKeepsTheProgressPage) {
  test::TestHttpServer stats(TricklingHeader());  // holds the finished wizard on the progress page
  const test::LocalStatsPort port(stats.Port());
  RunningSetup setup(L"", test::ExeDir() + L"TanduSetupLocalStats.exe");
  HWND wizard = StartInstalling(setup, lEnglish);
  ASSERT_NE(nullptr, wizard);
  ASSERT_TRUE(test::WaitUntilShows(wizard, kProgressInstallBar, 10000));
  drv::Click(Control(wizard, kProgressDetails));
  ASSERT_TRUE(test::Shows(wizard, kProgressMemo));
  const HWND log = Control(wizard, kProgressMemo);
  const HWND page = GetParent(GetParent(log));  // the log's host, then the page
  EXPECT_EQ(log, drv::FocusedControl(wizard)) << "Details hands the focus to the log";
  drv::PressKeys(wizard, {VK_ESCAPE});
  EXPECT_TRUE(IsWindow(log));
  EXPECT_TRUE(IsWindow(page));
  EXPECT_TRUE(test::Shows(wizard, kProgressMemo));
  EXPECT_EQ(nullptr, test::WaitForMessageDialog(setup, 1000));
  EXPECT_EQ(0, setup.ExitCode(180000));
}

// TanduSetupLocalStats.exe is the setup built with the statistics host 127.0.0.1 on the port the
// test hands it.
TEST_F(Wizard, AFirstInstallationInGermanReportsToTheStatisticsEndpoint) {
  test::TestHttpServer server;
  const test::LocalStatsPort port(server.Port());
  RunningSetup setup(L"", test::ExeDir() + L"TanduSetupLocalStats.exe");
  HWND wizard = StartInstalling(setup, lGerman);
  ASSERT_NE(nullptr, wizard);
  EXPECT_EQ(0, setup.ExitCode(180000));
  EXPECT_NE(std::string::npos, ClientStarts(InstallDir, 30000).find("-install"));
  const std::string id = test::Narrow(ReadRegString(HKEY_LOCAL_MACHINE, kProductKey, L"guid"));
  EXPECT_EQ(38u, id.size()) << id;
  EXPECT_EQ(
      "GET /desktop_stats.jsp?install=true&build=Lumo121323689&tb=&langdesk=de&updated=False&guid=" + id + " HTTP/1.1",
      server.OnlyRequestLine());
}

// A statistics server that trickles its answer holds the finished wizard for the report's
// deadline only, and the window answers all the while.
TEST_F(Wizard, ASlowStatisticsServerHoldsTheFinishedWizardForTheDeadlineOnly) {
  test::TestHttpServer stats(TricklingHeader());
  const test::LocalStatsPort port(stats.Port());
  RunningSetup setup(L"", test::ExeDir() + L"TanduSetupLocalStats.exe");
  HWND wizard = StartInstalling(setup, lEnglish);
  ASSERT_NE(nullptr, wizard);
  ASSERT_TRUE(test::WaitUntilShows(wizard, kProgressInstallBar, 10000));
  // The report has begun once the endpoint holds the request.
  ASSERT_TRUE(test::WaitUntil(
      "the statistics request", [&] { return !stats.Requests().empty(); }, 120000));
  const DWORD reportStarted = GetTickCount();
  int answered = 0;
  DWORD clientStarted = 0;  // after the report's start
  // The window is asked all the while; each question waits up to 500 ms for its answer.
  test::WaitUntil(
      "the setup to end after its report",
      [&] {
        DWORD_PTR result = 0;
        if (SendMessageTimeoutW(wizard, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 500, &result)) ++answered;
        if (!clientStarted && test::FileExists(InstallDir + L"Tandu.exe.args"))
          clientStarted = GetTickCount() - reportStarted;
        return setup.ExitCode(0) != -1;
      },
      60000);
  const DWORD held = GetTickCount() - reportStarted;
  EXPECT_EQ(0, setup.ExitCode(5000));
  // The deadline, then the client's start through the command interpreter and the process's end.
  EXPECT_LT(held, kHttpDeadlineMs + 5000);
  EXPECT_GE(answered, 8) << "the window answered while the report ran";
  RecordProperty("wizard_held_by_trickling_report_ms", static_cast<int>(held));
  RecordProperty("client_started_after_report_began_ms", static_cast<int>(clientStarted));
  EXPECT_NE(std::string::npos, ClientStarts(InstallDir, 30000).find("-install"));
}

// The default folder lies under a file: the location page refuses it in the user's language and
// the wizard stays there; nothing is installed or recorded.
TEST_F(Wizard, AFolderThatCannotBeMadeIsRefusedOnTheLocationPage) {
  const std::wstring blocker = ExcludeTrailingDelimiter(InstallDir);
  test::WriteFileBytes(blocker, "in the way");
  RunningSetup setup;
  HWND wizard = StartInstalling(setup, lGerman);
  ASSERT_NE(nullptr, wizard);
  HWND error = test::WaitForMessageDialog(setup);
  ASSERT_NE(nullptr, error);
  // The cause, then the folder on a line of its own (a line may break after each delimiter).
  std::wstring named;
  for (wchar_t ch : blocker) named += ch == L'\\' ? std::wstring(L"\\\u200B") : std::wstring(1, ch);
  EXPECT_EQ(
      L"Tandu kann nicht in diesem Ordner installiert werden, da eine Datei seinen Namen oder den Namen eines "
      L"Ordners auf seinem Pfad tr\u00E4gt. Bitte w\u00E4hlen Sie einen anderen Ordner.\n\n" +
          named,
      drv::Text(drv::FindControl(error, kMessageText)));
  drv::Click(drv::FindControl(error, kMessageButtonOK));
  ASSERT_TRUE(drv::WaitForWindowGone(error));
  EXPECT_TRUE(test::Shows(wizard, kLocationEdit));
  EXPECT_FALSE(test::Shows(wizard, kProgressInstallBar));
  EXPECT_EQ(L"", ReadRegString(HKEY_LOCAL_MACHINE, kProductKey, L"Install_Dir"));
  DeleteFileW(blocker.c_str());
}

// The folder can be written, but the client's own file cannot be placed (a folder holds its
// name): the wizard says that the installation failed, keeps the log on screen and starts no
// client; the report still goes out. The next run does not take the recorded folder for an
// installation: it shows the location page.
TEST_F(Wizard, AFailedInstallationIsToldAndTheNextRunAsksForTheFolderAgain) {
  ASSERT_TRUE(ForceDirectories(InstallDir + L"Tandu.exe\\"));
  {
    test::TestHttpServer stats;
    const test::LocalStatsPort port(stats.Port());
    RunningSetup setup(L"", test::ExeDir() + L"TanduSetupLocalStats.exe");
    HWND wizard = StartInstalling(setup, lGerman);
    ASSERT_NE(nullptr, wizard);
    HWND error = test::WaitForMessageDialog(setup, 120000);
    ASSERT_NE(nullptr, error);
    EXPECT_EQ(
        L"Die Installation von Tandu ist fehlgeschlagen: Einige Dateien konnten nicht geschrieben werden. Die "
        L"Details zeigen, was nicht funktioniert hat.",
        drv::Text(drv::FindControl(error, kMessageText)));
    drv::Click(drv::FindControl(error, kMessageButtonOK));
    ASSERT_TRUE(drv::WaitForWindowGone(error));
    // The wizard stays with its log open; Finish closes it.
    EXPECT_EQ(-1, setup.ExitCode(500));
    EXPECT_TRUE(test::Shows(wizard, kProgressMemo));
    EXPECT_NE(std::wstring::npos, drv::Text(Control(wizard, kProgressMemo)).find(L"Tandu.exe"));
    // The failed line stays in view under the lines that followed it.
    const int failedLine = LastFailedLine(Control(wizard, kProgressMemo), L"fehlgeschlagen");
    EXPECT_GE(failedLine, 0);
    EXPECT_TRUE(LineShows(Control(wizard, kProgressMemo), failedLine));
    EXPECT_TRUE(drv::IsEnabled(Control(wizard, kWizardButtonFinish)));
    EXPECT_EQ(1u, stats.Requests().size()) << "the report goes out as before";
    drv::Click(Control(wizard, kWizardButtonFinish));
    EXPECT_EQ(0, setup.ExitCode());
    EXPECT_EQ("", ClientStarts(InstallDir, 2000)) << "no client started";
    EXPECT_EQ(nullptr, FindWindowW(L"fMain", nullptr));
  }
  {
    RunningSetup setup;
    HWND wizard = StartWizard(setup, lEnglish);
    ASSERT_NE(nullptr, wizard);
    drv::Click(Control(wizard, kWizardButtonNext));
    EXPECT_TRUE(test::WaitUntilShows(wizard, kLocationEdit)) << "the recorded folder holds no client";
    EXPECT_FALSE(test::Shows(wizard, kProgressInstallBar));
  }
  test::RemoveTree(ExcludeTrailingDelimiter(InstallDir));
}

// The log of a failed Arabic installation (more lines than it shows) has its scroll bar, inside
// the log on its left, and shows the failed line. (Wine laid the log out with its client area on
// the left and the bar outside the window.)
TEST_F(Wizard, TheArabicLogOfAFailedInstallationHasItsScrollBarAndShowsTheFailedLine) {
  ASSERT_TRUE(ForceDirectories(InstallDir + L"Tandu.exe\\"));
  {
    RunningSetup setup;
    HWND wizard = StartInstalling(setup, lArabic);
    ASSERT_NE(nullptr, wizard);
    HWND error = test::WaitForMessageDialog(setup, 120000);
    ASSERT_NE(nullptr, error);
    drv::Click(drv::FindControl(error, kMessageButtonOK));
    ASSERT_TRUE(drv::WaitForWindowGone(error));
    const HWND log = Control(wizard, kProgressMemo);
    ASSERT_TRUE(test::Shows(wizard, kProgressMemo));
    // The bar's room inside the log, on its left: the client area leaves it free there.
    // (GetScrollBarInfo answers only in the log's own process: the widget test asks it there.)
    RECT window{}, client{};
    GetWindowRect(log, &window);
    GetClientRect(log, &client);
    MapWindowPoints(log, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    EXPECT_GE(client.left - window.left, bar);
    EXPECT_LT(window.right - client.right, bar);
    const int failedLine = LastFailedLine(log, L"\u0641\u0634\u0644");
    EXPECT_GE(failedLine, 0);
    EXPECT_TRUE(LineShows(log, failedLine));
    drv::SaveScreenshot(wizard, L"wizard_ar_" + std::to_wstring(drv::Dpi(wizard)) + L"_3_failed");
    drv::Click(Control(wizard, kWizardButtonFinish));
    EXPECT_EQ(0, setup.ExitCode());
  }
  test::RemoveTree(ExcludeTrailingDelimiter(InstallDir));
}

TEST_F(Wizard, UpdateSkipsTheLocationPageAndInstallsIntoTheRecordedFolder) {
  const std::wstring earlier = L"C:\\TanduEarlier\\Tandu\\";
  ASSERT_TRUE(ForceDirectories(earlier));
  test::WriteFileBytes(earlier + L"Tandu.exe", "the earlier client");  // an installation holds it
  ASSERT_TRUE(test::CreateRegKey(HKEY_LOCAL_MACHINE, kProductKey));
  ASSERT_TRUE(WriteRegString(HKEY_LOCAL_MACHINE, kProductKey, L"Install_Dir", ExcludeTrailingDelimiter(earlier)));
  RunningSetup setup;
  HWND wizard = StartWizard(setup, lEnglish);
  ASSERT_NE(nullptr, wizard);
  EXPECT_TRUE(test::Shows(wizard, kWizardButtonNext));
  drv::Click(Control(wizard, kWizardButtonNext));
  EXPECT_TRUE(test::WaitUntilShows(wizard, kProgressInstallBar, 10000));
  EXPECT_FALSE(test::Shows(wizard, kLocationEdit));
  EXPECT_EQ(0, setup.ExitCode(180000));
  const std::string starts = ClientStarts(earlier, 30000);
  EXPECT_NE(std::string::npos, starts.find("-update")) << starts;
  EXPECT_EQ(std::string::npos, starts.find("-lng")) << "an update carries no language: " << starts;
  EXPECT_TRUE(test::FileExists(earlier + L"Tandu.exe"));
  EXPECT_FALSE(test::FileExists(InstallDir + L"Tandu.exe"));
  CloseApplication(L"fMain", {earlier + L"Tandu.exe"});
  test::RemoveTree(L"C:\\TanduEarlier");
}

// The recorded folder is trusted no more than a chosen one: recorded at a link (to a folder that
// holds a client), it is not updated. The wizard shows the location page with the reason and the
// folder, and nothing is written where the link leads.
TEST_F(Wizard, ARecordedFolderThatIsALinkIsNotUpdated) {
  const std::wstring victim = L"C:\\TanduVictim";
  ASSERT_TRUE(ForceDirectories(victim));
  test::WriteFileBytes(victim + L"\\Tandu.exe", "not the setup's");
  ASSERT_TRUE(ForceDirectories(L"C:\\TanduLinked"));
  ASSERT_TRUE(test::MakeLinuxLink(victim, L"C:\\TanduLinked\\Tandu"));
  ASSERT_TRUE(test::CreateRegKey(HKEY_LOCAL_MACHINE, kProductKey));
  ASSERT_TRUE(WriteRegString(HKEY_LOCAL_MACHINE, kProductKey, L"Install_Dir", L"C:\\TanduLinked\\Tandu"));
  {
    RunningSetup setup;
    HWND wizard = StartWizard(setup, lEnglish);
    ASSERT_NE(nullptr, wizard);
    drv::Click(Control(wizard, kWizardButtonNext));
    HWND error = test::WaitForMessageDialog(setup);
    ASSERT_NE(nullptr, error);
    EXPECT_EQ(
        L"Tandu cannot be installed to this folder because it or a folder on its path is a link to another place. "
        L"Please choose a folder that is not reached through a link.\n\nC:\\\u200BTanduLinked\\\u200BTandu",
        drv::Text(drv::FindControl(error, kMessageText)));
    drv::Click(drv::FindControl(error, kMessageButtonOK));
    ASSERT_TRUE(drv::WaitForWindowGone(error));
    EXPECT_TRUE(test::Shows(wizard, kLocationEdit));
    EXPECT_EQ(InstallDir, drv::Text(Control(wizard, kLocationEdit))) << "the default folder offered";
    EXPECT_FALSE(test::Shows(wizard, kProgressInstallBar));
  }
  const std::vector<test::DirEntry> entries = test::ListDir(victim);
  ASSERT_EQ(1u, entries.size());
  EXPECT_EQ("not the setup's", test::ReadFileBytes(victim + L"\\Tandu.exe"));
  test::RemoveTree(L"C:\\TanduLinked");
  test::RemoveTree(victim);
}

TEST_F(Wizard, CancelOnTheWelcomePageAsksFirst) {
  RunningSetup setup;
  HWND wizard = StartWizard(setup, lEnglish);
  ASSERT_NE(nullptr, wizard);
  // No keeps the wizard.
  drv::Click(Control(wizard, kWizardButtonCancel));
  HWND question = test::WaitForMessageDialog(setup);
  ASSERT_NE(nullptr, question);
  EXPECT_EQ(L"Are You sure You want to cancel the installation?", drv::Text(drv::FindControl(question, kMessageText)));
  drv::Click(drv::FindControl(question, kMessageButtonNo));
  ASSERT_TRUE(drv::WaitForWindowGone(question));
  EXPECT_EQ(-1, setup.ExitCode(500));
  EXPECT_TRUE(IsWindowVisible(wizard));
  // Yes closes it, and nothing was installed.
  PostMessageW(wizard, WM_CLOSE, 0, 0);
  question = test::WaitForMessageDialog(setup);
  ASSERT_NE(nullptr, question);
  drv::Click(drv::FindControl(question, kMessageButtonYes));
  EXPECT_EQ(0, setup.ExitCode());
  EXPECT_FALSE(test::FileExists(InstallDir + L"Tandu.exe"));
  EXPECT_EQ(L"", ReadRegString(HKEY_LOCAL_MACHINE, kProductKey, L"Install_Dir"));
}

// "< Prev" runs the location page's check too: a folder on a drive that is not a fixed one (a
// letter with no drive behind it) is refused going back, and the page stays.
TEST_F(Wizard, PrevFromAFolderOnADriveThatIsNotFixedShowsTheErrorAndKeepsThePage) {
  std::wstring missing;
  const DWORD used = GetLogicalDrives();
  for (int i = 25; i >= 3 && missing.empty(); --i)
    if (!(used & (1u << i))) missing = std::wstring(1, static_cast<wchar_t>(L'A' + i)) + L":\\Apps\\Tandu\\";
  ASSERT_FALSE(missing.empty());
  RunningSetup setup;
  HWND wizard = StartWizard(setup, lEnglish);
  ASSERT_NE(nullptr, wizard);
  drv::Click(Control(wizard, kWizardButtonNext));
  ASSERT_TRUE(test::WaitUntilShows(wizard, kLocationEdit));
  // The folder as the folder dialog would leave it in the field.
  SendMessageW(Control(wizard, kLocationEdit), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(missing.c_str()));
  ASSERT_EQ(missing, drv::Text(Control(wizard, kLocationEdit)));
  PostMessageW(Control(wizard, kWizardButtonPrev), BM_CLICK, 0, 0);
  HWND error = test::WaitForMessageDialog(setup);
  ASSERT_NE(nullptr, error);
  EXPECT_EQ(L"Error", drv::Text(error));
  EXPECT_EQ(L"Tandu can be installed to a hard drive only.", drv::Text(drv::FindControl(error, kMessageText)));
  drv::Click(drv::FindControl(error, kMessageButtonOK));
  ASSERT_TRUE(drv::WaitForWindowGone(error));
  EXPECT_TRUE(test::Shows(wizard, kLocationEdit));
  EXPECT_FALSE(test::Shows(wizard, kWelcomeTitle));
  EXPECT_EQ(missing, drv::Text(Control(wizard, kLocationEdit)));
  PostMessageW(wizard, WM_CLOSE, 0, 0);
  HWND question = test::WaitForMessageDialog(setup);
  ASSERT_NE(nullptr, question);
  drv::Click(drv::FindControl(question, kMessageButtonYes));
  EXPECT_EQ(0, setup.ExitCode());
}

TEST_F(Wizard, TheWholeInstallationWithTheKeyboardAlone) {
  RunningSetup setup;
  HWND dialog = test::WaitForLanguageDialog(setup);
  ASSERT_NE(nullptr, dialog);
  drv::PressKeys(dialog, {VK_RETURN});  // the proposed language
  HWND wizard = test::WaitForWizard(setup);
  ASSERT_NE(nullptr, wizard);
  ASSERT_TRUE(test::WaitUntilShows(wizard, kWelcomeTitle));
  EXPECT_EQ(Control(wizard, kWizardButtonNext), drv::FocusedControl(wizard));
  drv::PressKeys(wizard, {VK_RETURN});
  ASSERT_TRUE(test::WaitUntilShows(wizard, kLocationEdit));
  EXPECT_EQ(Control(wizard, kWizardButtonInstall), drv::FocusedControl(wizard));
  // The folder button is reached with Tab from the page's start; the dialog opens with Space and
  // closes with Escape.
  ASSERT_TRUE(test::WaitUntil("Tab to reach the folder button", [&] {
    if (drv::FocusedControl(wizard) == Control(wizard, kLocationBrowse)) return true;
    drv::PressKeys(wizard, {VK_TAB});
    return false;
  }));
  drv::PressKeys(wizard, {VK_SPACE});
  HWND folders = test::WaitForFolderDialog(setup);
  ASSERT_NE(nullptr, folders);
  EXPECT_EQ(drv::FindControl(folders, kFolderTree), drv::FocusedControl(folders));
  drv::PressKeys(folders, {VK_ESCAPE});
  ASSERT_TRUE(drv::WaitForWindowGone(folders));
  drv::PressKeys(wizard, {VK_TAB}, {VK_SHIFT});
  ASSERT_TRUE(test::WaitUntil("Tab to reach Install", [&] {
    if (drv::FocusedControl(wizard) == Control(wizard, kWizardButtonInstall)) return true;
    drv::PressKeys(wizard, {VK_TAB});
    return false;
  }));
  drv::PressKeys(wizard, {VK_RETURN});
  ASSERT_TRUE(test::WaitUntilShows(wizard, kProgressInstallBar, 10000));
  EXPECT_EQ(0, setup.ExitCode(180000));
  EXPECT_NE(std::string::npos, ClientStarts(InstallDir, 30000).find("-install"));
}

// Alt with a caption's underlined letter presses its button, and the focus comes back to the
// control that had it after a message dialog and after the window was minimised and restored.
TEST_F(Wizard, AccessKeysAndTheFocusAfterADialogAndAfterMinimising) {
  RunningSetup setup;
  HWND wizard = StartWizard(setup, lEnglish);
  ASSERT_NE(nullptr, wizard);
  EXPECT_EQ(L"&Next >", drv::Text(Control(wizard, kWizardButtonNext)));
  EXPECT_EQ(L"< &Prev", drv::Text(Control(wizard, kWizardButtonPrev)));
  EXPECT_EQ(L"Next >", drv::AccessibleName(Control(wizard, kWizardButtonNext)));
  drv::PressKeys(wizard, {'N'}, {VK_MENU});
  ASSERT_TRUE(test::WaitUntilShows(wizard, kLocationEdit));
  HWND install = Control(wizard, kWizardButtonInstall);
  ASSERT_TRUE(test::WaitUntil("the focus on Install", [&] { return drv::FocusedControl(wizard) == install; }));

  // The cancel question, answered No with its access key: the focus is Install's again.
  drv::PressKeys(wizard, {VK_ESCAPE});
  HWND question = test::WaitForMessageDialog(setup);
  ASSERT_NE(nullptr, question);
  drv::PressKeys(question, {'N'}, {VK_MENU});
  ASSERT_TRUE(drv::WaitForWindowGone(question));
  EXPECT_TRUE(test::WaitUntil("the focus back on Install", [&] { return drv::FocusedControl(wizard) == install; }));

  // Tab to the folder button, minimise and restore: the focus is the folder button's again.
  HWND browse = Control(wizard, kLocationBrowse);
  ASSERT_TRUE(test::WaitUntil("Tab to reach the folder button", [&] {
    if (drv::FocusedControl(wizard) == browse) return true;
    drv::PressKeys(wizard, {VK_TAB});
    return false;
  }));
  // As the title bar's button and the taskbar do it.
  PostMessageW(wizard, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(test::WaitUntil("the wizard minimised", [&] { return IsIconic(wizard) != FALSE; }));
  PostMessageW(wizard, WM_SYSCOMMAND, SC_RESTORE, 0);
  SetForegroundWindow(wizard);
  EXPECT_TRUE(
      test::WaitUntil("the focus back on the folder button", [&] { return drv::FocusedControl(wizard) == browse; }));

  // Alt+P goes back.
  drv::PressKeys(wizard, {'P'}, {VK_MENU});
  EXPECT_TRUE(test::WaitUntilShows(wizard, kWelcomeTitle));
  PostMessageW(wizard, WM_CLOSE, 0, 0);
  question = test::WaitForMessageDialog(setup);
  ASSERT_NE(nullptr, question);
  drv::Click(drv::FindControl(question, kMessageButtonYes));
  EXPECT_EQ(0, setup.ExitCode());
}

// Every page, the folder dialog and the cancel question in five languages, each written by the
// tests as a screenshot; the progress page with its log open. Arabic's windows are mirrored (the
// language dialog, shown before the choice, is not), and a path still reads left to right.
class WizardScreens : public Wizard, public ::testing::WithParamInterface<TLang> {
 protected:
  // The folder dialog's places and the name of a folder it makes, in the language.
  struct FolderNames {
    TLang lang;
    std::wstring desktop, documents, computer, newFolder;
  };
  static const FolderNames& FolderNamesIn(TLang lang) {
    static const FolderNames names[] = {
        {lEnglish, L"Desktop", L"Documents", L"Computer", L"New folder"},
        {lGerman, L"Desktop", L"Dokumente", L"Computer", L"Neuer Ordner"},
        {lRussian, L"\u0420\u0430\u0431\u043E\u0447\u0438\u0439 \u0441\u0442\u043E\u043B",
         L"\u0414\u043E\u043A\u0443\u043C\u0435\u043D\u0442\u044B",
         L"\u041A\u043E\u043C\u043F\u044C\u044E\u0442\u0435\u0440",
         L"\u041D\u043E\u0432\u0430\u044F \u043F\u0430\u043F\u043A\u0430"},
        {lArabic, L"\u0633\u0637\u062D \u0627\u0644\u0645\u0643\u062A\u0628",
         L"\u0627\u0644\u0645\u0633\u062A\u0646\u062F\u0627\u062A",
         L"\u0627\u0644\u0643\u0645\u0628\u064A\u0648\u062A\u0631",
         L"\u0645\u062C\u0644\u062F \u062C\u062F\u064A\u062F"},
        {lJapanese, L"\u30C7\u30B9\u30AF\u30C8\u30C3\u30D7", L"\u30C9\u30AD\u30E5\u30E1\u30F3\u30C8",
         L"\u30B3\u30F3\u30D4\u30E5\u30FC\u30BF\u30FC", L"\u65B0\u3057\u3044\u30D5\u30A9\u30EB\u30C0\u30FC"},
        {lThai, L"\u0E40\u0E14\u0E2A\u0E01\u0E4C\u0E17\u0E47\u0E2D\u0E1B", L"\u0E40\u0E2D\u0E01\u0E2A\u0E32\u0E23",
         L"\u0E04\u0E2D\u0E21\u0E1E\u0E34\u0E27\u0E40\u0E15\u0E2D\u0E23\u0E4C",
         L"\u0E42\u0E1F\u0E25\u0E40\u0E14\u0E2D\u0E23\u0E4C\u0E43\u0E2B\u0E21\u0E48"},
    };
    for (const FolderNames& n : names)
      if (n.lang == lang) return n;
    return names[0];
  }
  static bool Mirrored(HWND wnd) { return (GetWindowLongW(wnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0; }
  // The screen's left edge of a control.
  static LONG ScreenLeft(HWND wnd) {
    RECT rc{};
    GetWindowRect(wnd, &rc);
    return rc.left;
  }
};

TEST_P(WizardScreens, EveryPageAndTheFolderDialog) {
  const TLang lang = GetParam();
  const UINT dpiExpected = GetEnvironmentVariableW(L"TANDU_EXPECT_DPI", nullptr, 0) ? 144 : 96;
  const std::wstring prefix =
      L"wizard_" + std::wstring(LanguageCodes[lang]) + L"_" + std::to_wstring(dpiExpected) + L"_";
  const bool rtl = lang == lArabic;
  RunningSetup setup;
  HWND languageDialog = test::WaitForLanguageDialog(setup);
  ASSERT_NE(nullptr, languageDialog);
  EXPECT_FALSE(Mirrored(languageDialog));
  HWND wizard = StartWizard(setup, lang, prefix);
  ASSERT_NE(nullptr, wizard);
  EXPECT_EQ(dpiExpected, drv::Dpi(wizard));
  EXPECT_EQ(rtl, Mirrored(wizard));
  EXPECT_EQ(rtl, Mirrored(Control(wizard, kWelcomeTitle)));
  EXPECT_EQ(rtl, ScreenLeft(Control(wizard, kWizardButtonCancel)) < ScreenLeft(Control(wizard, kWizardButtonNext)))
      << "Cancel stands at the row's far end";
  EXPECT_FALSE(drv::SaveScreenshot(wizard, prefix + L"1_welcome").empty());

  // The cancel question, answered No: the wizard stays.
  PostMessageW(wizard, WM_CLOSE, 0, 0);
  HWND question = test::WaitForMessageDialog(setup);
  ASSERT_NE(nullptr, question);
  EXPECT_EQ(rtl, Mirrored(question));
  drv::SaveScreenshot(question, prefix + L"1_cancel_question");
  drv::Click(drv::FindControl(question, kMessageButtonNo));
  ASSERT_TRUE(drv::WaitForWindowGone(question));
  EXPECT_TRUE(IsWindowVisible(wizard));

  drv::Click(Control(wizard, kWizardButtonNext));
  ASSERT_TRUE(test::WaitUntilShows(wizard, kLocationEdit));
  drv::SaveScreenshot(wizard, prefix + L"2_location");
  EXPECT_FALSE(Mirrored(Control(wizard, kLocationEdit)));
  PostMessageW(Control(wizard, kLocationBrowse), BM_CLICK, 0, 0);
  HWND folders = test::WaitForFolderDialog(setup);
  ASSERT_NE(nullptr, folders);
  EXPECT_EQ(rtl, Mirrored(folders));
  EXPECT_EQ(rtl, Mirrored(drv::FindControl(folders, kFolderTree)));
  drv::SaveScreenshot(folders, prefix + L"2_folder_dialog");
  // The places and Create's new folder speak the chosen language.
  const FolderNames& names = FolderNamesIn(lang);
  EXPECT_EQ(names.desktop, drv::Text(drv::FindControl(folders, kFolderPlaces)));
  EXPECT_EQ(names.documents, drv::Text(drv::FindControl(folders, kFolderPlaces + 1)));
  EXPECT_EQ(names.computer, drv::Text(drv::FindControl(folders, kFolderPlaces + 2)));
  const std::wstring made = FolderToBrowseFrom(InstallDir) + names.newFolder;
  drv::Click(drv::FindControl(folders, kFolderCreate));
  EXPECT_TRUE(test::WaitUntil("the folder " + test::Narrow(made), [&] { return DirectoryExists(made); }));
  drv::Click(drv::FindControl(folders, kFolderCancel));
  ASSERT_TRUE(drv::WaitForWindowGone(folders));
  EXPECT_EQ(InstallDir, drv::Text(Control(wizard, kLocationEdit))) << "cancelled: the field is unchanged";
  RemoveDirectoryW(made.c_str());

  drv::Click(Control(wizard, kWizardButtonInstall));
  ASSERT_TRUE(test::WaitUntilShows(wizard, kProgressInstallBar, 10000));
  drv::Click(Control(wizard, kProgressDetails));
  drv::SaveScreenshot(wizard, prefix + L"3_progress");
  EXPECT_EQ(0, setup.ExitCode(180000));
}

INSTANTIATE_TEST_SUITE_P(Languages, WizardScreens,
                         ::testing::Values(lEnglish, lGerman, lRussian, lArabic, lJapanese, lThai),
                         [](const ::testing::TestParamInfo<TLang>& info) {
                           return tandu::test::Narrow(LanguageCodes[info.param]);
                         });

}  // namespace
