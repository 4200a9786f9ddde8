// Running and closing other processes, restarting Windows, tolerant formatting.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>

namespace tandu {

// Starts the command line in a new console and waits for it, pumping the calling thread's
// messages every 100 ms. True when it ran and exited with code 0.
bool RunAndWait(const std::wstring& commandLine);

// Sends WM_CLOSE to a top-level window of the class (if any), waits 2 s pumping messages,
// then terminates whatever still runs under the file name. False only when a termination failed.
bool CloseApplication(const std::wstring& windowClass, const std::wstring& exeName);

// Terminates every process whose executable file name equals exeName (case-insensitive).
// True with no match; with several, the last termination decides.
bool TerminateProcessesByName(const std::wstring& exeName);

// Processes the calling thread's messages until ms milliseconds have passed.
void WaitPumping(DWORD ms);

// Enables the shutdown privilege (failures ignored) and asks for ExitWindowsEx(flags).
bool RestartWindows(UINT flags);

// Replaces %s (and %d, %%) in format by args in order; answers format itself when the format is
// broken or there are too few arguments.
std::wstring SafeFormat(const std::wstring& format, std::initializer_list<std::wstring> args);

}  // namespace tandu
