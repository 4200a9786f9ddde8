// The real TanduSetup.exe started as a user starts it, and the steps a user takes in its windows,
// driven from the test process through the UI driver.
#pragma once

#include <windows.h>

#include <string>

#include "i18n/languages.h"
#include "process_runner.h"
#include "test_support.h"

namespace tandu::test {

// Hands a local statistics server's port to the TanduSetupLocalStats.exe this process starts
// (TANDU_TEST_STATS_PORT in the environment it inherits) while it lives.
class LocalStatsPort {
 public:
  explicit LocalStatsPort(unsigned short port);
  LocalStatsPort(const LocalStatsPort&) = delete;
  LocalStatsPort& operator=(const LocalStatsPort&) = delete;

 private:
  SavedEnvironment saved_{L"TANDU_TEST_STATS_PORT"};
};

class RunningSetup {
 public:
  // Starts the setup beside the test executable (or exe) with the arguments.
  explicit RunningSetup(const std::wstring& args = L"", const std::wstring& exe = L"");
  ~RunningSetup();  // terminates it if it still runs
  RunningSetup(const RunningSetup&) = delete;
  RunningSetup& operator=(const RunningSetup&) = delete;

  bool Started() const { return static_cast<bool>(process_); }
  DWORD Pid() const { return process_.id; }
  // The exit code once it has ended within timeoutMs, else -1.
  long ExitCode(DWORD timeoutMs = 15000) const;

 private:
  StartedProcess process_;
};

// The language dialog of the setup, or null when it did not show within timeoutMs.
HWND WaitForLanguageDialog(const RunningSetup& setup, DWORD timeoutMs = 20000);
// Selects the language in the dialog and confirms it.
void ChooseLanguage(HWND dialog, TLang lang);
// The wizard's main window, or null when it did not show within timeoutMs.
HWND WaitForWizard(const RunningSetup& setup, DWORD timeoutMs = 20000);
// True when the control of the wizard (at any depth) shows on the screen (its parents too).
bool Shows(HWND wizard, int controlId);
// Waits until the control shows.
bool WaitUntilShows(HWND wizard, int controlId, DWORD timeoutMs = 20000);
// A message dialog of the setup (caption any), or null when none showed within timeoutMs.
HWND WaitForMessageDialog(const RunningSetup& setup, DWORD timeoutMs = 20000);
// The folder dialog of the setup, or null.
HWND WaitForFolderDialog(const RunningSetup& setup, DWORD timeoutMs = 20000);

}  // namespace tandu::test
