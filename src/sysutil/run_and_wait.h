// Running commands and waiting for their end while the calling thread's windows stay responsive.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tandu {

// Starts the command line in a new console, with the System folder as its working folder (never
// the caller's, which a user may have chosen), and waits for it, pumping the calling thread's
// messages every 100 ms. True when it ran and exited with code 0. The command line must begin
// with the program's quoted full path (a bare name would be searched for). Once the application
// is terminating, or limitMs have passed, the child is terminated (and waited for), and the
// answer is false. Any thread.
bool RunAndWait(const std::wstring& commandLine, DWORD limitMs = INFINITE);

// RunAndWait for several command lines side by side: all are started first, then waited for
// together under one limit counted from the start. One answer per command line, in order; a
// command that cannot be started is false and the others go on.
std::vector<bool> RunAllAndWait(const std::vector<std::wstring>& commandLines, DWORD limitMs = INFINITE);

}  // namespace tandu
