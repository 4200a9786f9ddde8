/*
 * Starts programs through one CreateProcessW wrapper and, for RunProgram, waits for them under a
 * time limit. When output is captured, the wait alternates between emptying the pipe and short
 * waits on the process, so the child can keep writing. The RunProcess overloads reduce a run to
 * its exit code, while StartProcess returns at once and leaves the waiting to the StartedProcess
 * it hands back.
 */
#include "process_runner.h"

namespace tandu::test {
namespace {

constexpr DWORD kPollMs = 10;

bool Start(const std::wstring& commandLine, STARTUPINFOW& startup, bool inheritHandles, DWORD flags,
           StartedProcess& started) {
  std::wstring cmd = commandLine;  // CreateProcessW may write into it
  PROCESS_INFORMATION pi{};
  if (!::CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, inheritHandles, flags, nullptr, nullptr, &startup,
                        &pi)) {
    return false;
  }
  // Only the process handle is kept; the thread handle closes when this function returns.
  win::Handle thread(pi.hThread);
  started.started = true;
  started.process.Reset(pi.hProcess);
  started.id = pi.dwProcessId;
  return true;
}

// Appends what the pipe holds now, without blocking.
void ReadAvailable(HANDLE pipe, std::string& output) {
  DWORD available = 0;
  while (::PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
    char buf[4096];
    DWORD got = 0;
    // Asking for no more than the peeked byte count keeps ReadFile from waiting for further
    // output.
    if (!::ReadFile(pipe, buf, available < sizeof buf ? available : sizeof buf, &got, nullptr) || got == 0) return;
    output.append(buf, got);
  }
}

// Waits for the process, draining the pipe (if any) so a program that prints much never blocks.
bool WaitDraining(const StartedProcess& process, HANDLE pipe, DWORD timeoutMs, std::string& output) {
  const DWORD begin = ::GetTickCount();
  for (;;) {
    if (pipe) ReadAvailable(pipe, output);
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives 32
    // ms.
    const DWORD waited = ::GetTickCount() - begin;
    if (timeoutMs != INFINITE && waited >= timeoutMs) return process.Ended();
    // Without a pipe one wait can cover all the time left; with one, the process is polled so the
    // pipe is emptied in between. With a limit of 25 ms and 20 ms gone, the slice shrinks from 10
    // to 5.
    DWORD slice = pipe ? kPollMs : INFINITE;
    if (timeoutMs != INFINITE && timeoutMs - waited < slice) slice = timeoutMs - waited;
    if (process.Ended(slice)) {
      // The child may have written between the last read and its end, and that text is still in
      // the pipe.
      if (pipe) ReadAvailable(pipe, output);
      return true;
    }
  }
}

}  // namespace

bool StartedProcess::Ended(DWORD waitMs) const { return ::WaitForSingleObject(process.Get(), waitMs) == WAIT_OBJECT_0; }

long StartedProcess::ExitCode(DWORD waitMs) const {
  DWORD code = 0;
  // -1 stands both for a process still running after waitMs and for an exit code that could not be
  // read.
  if (!Ended(waitMs) || !::GetExitCodeProcess(process.Get(), &code)) return -1;
  return static_cast<long>(code);
}

void StartedProcess::Terminate(DWORD waitMs) const {
  if (!process || Ended()) return;
  ::TerminateProcess(process.Get(), 1);
  ::WaitForSingleObject(process.Get(), waitMs);
}

StartedProcess StartProcess(const std::wstring& commandLine) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  StartedProcess started;
  Start(commandLine, startup, FALSE, 0, started);
  return started;
}

RunResult RunProgram(const std::wstring& commandLine, DWORD timeoutMs, bool captureOutput) {
  RunResult result;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  win::Handle readEnd, writeEnd, input;
  if (captureOutput) {
    // The pipe and NUL handles must be inheritable for the child to use them as its standard
    // streams.
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    if (!::CreatePipe(readEnd.Put(), writeEnd.Put(), &inheritable, 0)) return result;
    ::SetHandleInformation(readEnd.Get(), HANDLE_FLAG_INHERIT, 0);  // only the child's end is inherited
    // Input comes from NUL, so a program that reads it meets end of file at once instead of
    // waiting for a key.
    input.Reset(::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING, 0,
                              nullptr));
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.Get();
    startup.hStdOutput = writeEnd.Get();
    startup.hStdError = writeEnd.Get();
  }
  StartedProcess process;
  result.started = Start(commandLine, startup, captureOutput, captureOutput ? CREATE_NO_WINDOW : 0, process);
  writeEnd.Reset();  // the pipe ends when the child's copy goes
  input.Reset();
  if (!result.started) return result;
  result.ended = WaitDraining(process, readEnd.Get(), timeoutMs, result.output);
  // A terminated run keeps ended false, so Code() gives -1, and the output read up to then stays
  // in the result.
  if (!result.ended) {
    process.Terminate();
  } else {
    ::GetExitCodeProcess(process.process.Get(), &result.exitCode);
  }
  return result;
}

int RunProcess(const std::wstring& commandLine, DWORD timeoutMs) { return RunProgram(commandLine, timeoutMs).Code(); }

int RunProcess(const std::wstring& commandLine, std::string& output, DWORD timeoutMs) {
  RunResult result = RunProgram(commandLine, timeoutMs, true);
  // The output is handed over even when the run failed or timed out, replacing what the caller's
  // string held.
  output = std::move(result.output);
  return result.Code();
}

}  // namespace tandu::test
