// Programs started by the tests and the benchmarks: one way to start them, wait with a time
// limit, read the exit code and, when asked, capture what they print. Handles are held by RAII,
// so an assertion that fails half-way leaks none.
#pragma once

#include <windows.h>

#include <string>

#include "sysutil/win_handles.h"

namespace tandu::test {

// The text in double quotes, as a program path or argument on a command line.
inline std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

// A started process. The handle is closed on destruction; the process itself is left to run.
// A Unix program started through Wine comes without a handle: it can be neither waited for nor
// ended from here.
struct StartedProcess {
  bool started = false;
  win::Handle process;
  DWORD id = 0;

  explicit operator bool() const { return started; }
  // Whether the process ended within waitMs.
  bool Ended(DWORD waitMs = 0) const;
  // Its exit code once it ended within waitMs, else -1 (it keeps running).
  long ExitCode(DWORD waitMs) const;
  // Terminates it unless it has ended, then waits up to waitMs for it to go.
  void Terminate(DWORD waitMs = 5000) const;
};

// Starts the command line (whose program should be a quoted full path). Empty when it could not
// start; GetLastError tells why.
StartedProcess StartProcess(const std::wstring& commandLine);

struct RunResult {
  bool started = false;
  bool ended = false;  // within the time limit; otherwise it was terminated
  DWORD exitCode = 0;
  std::string output;  // standard output and error together, when captured
  // The exit code, or -1 when the program did not start or did not end in time.
  int Code() const { return started && ended ? static_cast<int>(exitCode) : -1; }
};

// Runs the program and waits for it, terminating it when it outlives timeoutMs (INFINITE: no
// limit). With captureOutput its standard output and error go through one pipe into output
// (console programs run without a console window then).
RunResult RunProgram(const std::wstring& commandLine, DWORD timeoutMs, bool captureOutput = false);

// RunProgram(...).Code(): the exit code, or -1 when it could not be started or did not end in time.
int RunProcess(const std::wstring& commandLine, DWORD timeoutMs = 60000);
// The same, with both output streams captured into output.
int RunProcess(const std::wstring& commandLine, std::string& output, DWORD timeoutMs = 60000);

}  // namespace tandu::test
