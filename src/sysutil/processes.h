// Running and closing other processes, restarting Windows, tolerant formatting.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>

namespace tandu {

// Starts the command line in a new console and waits for it, pumping the calling thread's
// messages every 100 ms. True when it ran and exited with code 0. The command line must begin
// with the program's quoted full path (a bare name would be searched for). Once the application
// is terminating, or limitMs have passed, the child is terminated (and waited for), and the
// answer is false. Any thread.
bool RunAndWait(const std::wstring& commandLine, DWORD limitMs = INFINITE);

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

// Processes the calling thread's messages until ms milliseconds have passed (sleeping while
// there are none).
void WaitPumping(DWORD ms);

// Enables the shutdown privilege (failures ignored) and asks for ExitWindowsEx(flags).
bool RestartWindows(UINT flags);

// Replaces %s (and %d, %%) in format by args in order; answers format itself when the format is
// broken or there are too few arguments.
std::wstring SafeFormat(const std::wstring& format, std::initializer_list<std::wstring> args);

}  // namespace tandu
