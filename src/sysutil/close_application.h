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

// CloseApplication's last step, TerminateProcessesByName's shape: true when no process of the
// name runs any more. Tests replace it to show a program that cannot be ended, which Wine never
// gives; nullptr restores TerminateProcessesByName. Set it before any close runs.
using TerminateByNameFn = bool (*)(const std::wstring& exeName);
void SetTerminateByNameForTesting(TerminateByNameFn fn);

}  // namespace tandu
