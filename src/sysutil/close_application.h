// Closing a running program: a polite WM_CLOSE to its window, then termination of whatever
// still runs under its file name.
#pragma once

#include <string>

namespace tandu {

// Sends WM_CLOSE to a top-level window of the class (if any; a hung window is given up after
// 5 s), waits 2 s pumping messages, then terminates whatever still runs under the file name.
// The calling process is left out of both steps. False only when a termination failed. Main
// thread.
bool CloseApplication(const std::wstring& windowClass, const std::wstring& exeName);

// Terminates every other process whose executable file name equals exeName (case-insensitive)
// and waits briefly for each to end. True with no match; false when any of them could not be
// terminated (or the process list could not be read).
bool TerminateProcessesByName(const std::wstring& exeName);

// What CloseApplication calls. Tests replace it (test::SavedGlobals restores it; a test build of
// the setup sets it before wWinMain) to show a program that cannot be ended, which Wine never
// gives. Set it before any close runs.
struct CloseApplicationCalls {
  // The last step, TerminateProcessesByName's shape: true when no process of the name runs any more.
  bool (*terminateByName)(const std::wstring& exeName);
};
extern CloseApplicationCalls CloseApplicationServices;

}  // namespace tandu
