// Closing a running program: a polite WM_CLOSE to its window, then termination of whatever
// still runs. Only the copies of the program at the given image paths, in the caller's session,
// are touched: a program of the same file name elsewhere is none of ours.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tandu {

// Sends WM_CLOSE to the top-level windows of the class that belong to a process whose image is
// one of imagePaths (full paths, compared without regard to letter case or short names; a hung
// window is given up after 5 s), waits pumping messages until none of those processes runs, 2 s
// at most, then terminates whatever of them still runs. The calling process and processes of
// other sessions are left out of every step. False only when a termination failed (or the
// process list could not be read). Main thread.
bool CloseApplication(const std::wstring& windowClass, const std::vector<std::wstring>& imagePaths);

// Terminates every process in the caller's session (other than the caller) whose image is one of
// imagePaths, and waits briefly for each to end. True with no match; false when any of them could
// not be terminated, one refuses the rights to end it, or the process list could not be read.
bool TerminateProcessesOfImages(const std::vector<std::wstring>& imagePaths);

// What CloseApplication calls. Tests replace members (test::SavedGlobals restores them; a test
// build of the setup sets them before wWinMain) to show what Wine never gives: a program that
// cannot be ended, a process of another session. Set them before any close runs.
struct CloseApplicationCalls {
  // Ends the process (a handle with terminate and synchronize rights) and waits a bounded time
  // for its end, so that it lets go of its files. False when it could not be ended.
  bool (*terminate)(HANDLE process);
  // The Terminal Services session of the process; false when it cannot be told. Wine answers
  // the caller's own session for every process.
  bool (*sessionOf)(DWORD processId, DWORD& session);
  // OpenProcess without inheritance: null when the process refuses the access (GetLastError
  // tells why). Wine grants every access to every process.
  HANDLE (*openProcess)(DWORD access, DWORD processId);
};
extern CloseApplicationCalls CloseApplicationServices;

}  // namespace tandu
