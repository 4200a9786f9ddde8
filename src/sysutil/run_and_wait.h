// Running a command and waiting for its end while the calling thread's windows stay responsive.
#pragma once

#include <windows.h>

#include <string>

namespace tandu {

// Starts the command line in a new console and waits for it, pumping the calling thread's
// messages every 100 ms. True when it ran and exited with code 0. The command line must begin
// with the program's quoted full path (a bare name would be searched for). Once the application
// is terminating, or limitMs have passed, the child is terminated (and waited for), and the
// answer is false. Any thread.
bool RunAndWait(const std::wstring& commandLine, DWORD limitMs = INFINITE);

}  // namespace tandu
