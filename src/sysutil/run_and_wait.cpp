// Runs a command and waits for its end while the calling thread's windows stay responsive.
#include "sysutil/run_and_wait.h"

#include <windows.h>

#include "sysutil/message_pump.h"
#include "sysutil/win_handles.h"

namespace tandu {
namespace {

constexpr DWORD kWaitSliceMs = 100;

// Null application name: the system parses the program from the command line, so callers pass
// the program's quoted full path.
bool StartProcess(const std::wstring& commandLine, win::Handle& process) {
  std::wstring cmd = commandLine;  // CreateProcessW may write into its command-line buffer
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_SHOW;
  PROCESS_INFORMATION pi{};
  if (!::CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS,
                        nullptr, nullptr, &si, &pi)) {
    return false;
  }
  ::CloseHandle(pi.hThread);
  process.Reset(pi.hProcess);
  return true;
}

}  // namespace

bool RunAndWait(const std::wstring& commandLine, DWORD limitMs) {
  win::Handle process;
  if (!StartProcess(commandLine, process)) return false;

  const DWORD start = ::GetTickCount();
  bool terminated = false;
  for (;;) {
    DWORD wait = ::WaitForSingleObject(process.Get(), kWaitSliceMs);
    if (wait == WAIT_OBJECT_0) break;
    if (wait != WAIT_TIMEOUT) return false;
    ProcessMessages();
    const bool overdue = limitMs != INFINITE && ::GetTickCount() - start >= limitMs;
    if ((ApplicationTerminating() || overdue) && !terminated) {
      // Cut short, so it did not do its work: reported as a failure whatever its exit code.
      terminated = true;
      ::TerminateProcess(process.Get(), 0);
    }
  }
  DWORD exitCode = 1;
  return !terminated && ::GetExitCodeProcess(process.Get(), &exitCode) && exitCode == 0;
}

}  // namespace tandu
