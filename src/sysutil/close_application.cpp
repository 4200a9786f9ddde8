// Closing a running program: a polite WM_CLOSE to its window, then termination of whatever
// still runs under its file name.
#include "sysutil/close_application.h"

#include <windows.h>
#include <tlhelp32.h>

#include "sysutil/file_paths.h"
#include "sysutil/message_pump.h"
#include "sysutil/text_case.h"
#include "sysutil/win_handles.h"

namespace tandu {
namespace {

constexpr DWORD kCloseGraceMs = 2000;      // time the program gets to shut down by itself
constexpr DWORD kCloseSendLimitMs = 5000;  // a hung window must not hang us too
constexpr DWORD kExitWaitMs = 5000;        // a terminated process lets go of its files on exit

bool IsOwnWindow(HWND window) {
  DWORD processId = 0;
  ::GetWindowThreadProcessId(window, &processId);
  return processId == ::GetCurrentProcessId();
}

// Sends WM_CLOSE to a top-level window of the class that belongs to another process; false when
// there is none.
bool AskToClose(const std::wstring& windowClass) {
  HWND window = nullptr;
  do {
    window = ::FindWindowExW(nullptr, window, windowClass.c_str(), nullptr);
  } while (window && IsOwnWindow(window));
  if (!window) return false;
  DWORD_PTR ignored = 0;
  ::SendMessageTimeoutW(window, WM_CLOSE, 0, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG, kCloseSendLimitMs, &ignored);
  return true;
}

bool Matches(const PROCESSENTRY32W& entry, const std::wstring& exeName) {
  const std::wstring field = entry.szExeFile;
  return SameText(FileNamePart(field), exeName) || SameText(field, exeName);
}

// Terminates the process and waits (bounded) until it has ended.
bool TerminateProcessById(DWORD processId) {
  win::Handle process(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId));
  if (!process || !::TerminateProcess(process.Get(), 0)) return false;
  ::WaitForSingleObject(process.Get(), kExitWaitMs);
  return true;
}

}  // namespace

bool TerminateProcessesByName(const std::wstring& exeName) {
  win::Handle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return false;
  bool allTerminated = true;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  // The own process is never a match: a setup saved under the client's name must not end itself.
  const DWORD self = ::GetCurrentProcessId();
  for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more; more = ::Process32NextW(snapshot.Get(), &entry)) {
    if (entry.th32ProcessID != self && Matches(entry, exeName) && !TerminateProcessById(entry.th32ProcessID)) {
      allTerminated = false;
    }
  }
  return allTerminated;
}

CloseApplicationCalls CloseApplicationServices{TerminateProcessesByName};

bool CloseApplication(const std::wstring& windowClass, const std::wstring& exeName) {
  if (AskToClose(windowClass)) WaitPumping(kCloseGraceMs);
  return CloseApplicationServices.terminateByName(exeName);
}

}  // namespace tandu
