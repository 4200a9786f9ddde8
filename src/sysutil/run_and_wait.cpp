// Runs commands and waits for their end while the calling thread's windows stay responsive.
#include "sysutil/run_and_wait.h"

#include <windows.h>

#include "sysutil/message_pump.h"
#include "sysutil/system_paths.h"
#include "sysutil/win_handles.h"

namespace tandu {
namespace {

constexpr DWORD kWaitSliceMs = 100;

// Null application name: the system parses the program from the command line, so callers pass
// the program's quoted full path.
win::Handle StartProcess(const std::wstring& commandLine, const std::wstring& workingFolder) {
  std::wstring cmd = commandLine;  // CreateProcessW may write into its command-line buffer
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_SHOW;
  PROCESS_INFORMATION pi{};
  if (cmd.empty() || workingFolder.empty() ||
      !::CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS,
                        nullptr, workingFolder.c_str(), &si, &pi)) {
    return win::Handle();
  }
  ::CloseHandle(pi.hThread);
  return win::Handle(pi.hProcess);
}

struct Child {
  win::Handle process;
  bool ended = false;       // it ended (by itself or terminated)
  bool terminated = false;  // cut short, so it did not do its work
};

}  // namespace

std::vector<bool> RunAllAndWait(const std::vector<std::wstring>& commandLines, DWORD limitMs) {
  const std::wstring systemFolder = GetSystemDir();
  std::vector<Child> children(commandLines.size());
  for (size_t i = 0; i < commandLines.size(); ++i) {
    children[i].process = StartProcess(commandLines[i], systemFolder);
    children[i].ended = !children[i].process;
  }

  const DWORD start = ::GetTickCount();
  bool cutShort = false;
  for (size_t i = 0; i < children.size();) {
    Child& child = children[i];
    if (child.ended) {
      ++i;
      continue;
    }
    const DWORD wait = ::WaitForSingleObject(child.process.Get(), kWaitSliceMs);
    if (wait == WAIT_OBJECT_0 || wait != WAIT_TIMEOUT) {
      child.ended = true;
      child.terminated = child.terminated || wait != WAIT_OBJECT_0;
      continue;
    }
    ProcessMessages();
    const bool overdue = limitMs != INFINITE && ::GetTickCount() - start >= limitMs;
    if ((ApplicationTerminating() || overdue) && !cutShort) {
      // Every child still running is ended; each is reported as a failure whatever its exit code.
      cutShort = true;
      for (Child& running : children) {
        if (running.ended || ::WaitForSingleObject(running.process.Get(), 0) == WAIT_OBJECT_0) continue;
        running.terminated = true;
        ::TerminateProcess(running.process.Get(), 0);
      }
    }
  }

  std::vector<bool> results;
  for (const Child& child : children) {
    DWORD exitCode = 1;
    results.push_back(child.process && !child.terminated && ::GetExitCodeProcess(child.process.Get(), &exitCode) &&
                      exitCode == 0);
  }
  return results;
}

bool RunAndWait(const std::wstring& commandLine, DWORD limitMs) { return RunAllAndWait({commandLine}, limitMs)[0]; }

}  // namespace tandu
