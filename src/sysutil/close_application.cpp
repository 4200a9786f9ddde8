// Closing a running program: a polite WM_CLOSE to its window, then termination of whatever
// still runs, limited to the copies at the given image paths in the caller's session.
#include "sysutil/close_application.h"

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>

#include "sysutil/file_paths.h"
#include "sysutil/message_pump.h"
#include "sysutil/text_case.h"
#include "sysutil/win_handles.h"

namespace tandu {
namespace {

constexpr DWORD kCloseGraceMs = 2000;      // time the program gets to shut down by itself
constexpr DWORD kCloseSendLimitMs = 5000;  // a hung window must not hang us too
constexpr DWORD kExitWaitMs = 5000;        // a terminated process lets go of its files on exit

// A process of the program, held open from the check of its image to the last step, so that its
// id cannot pass to another process in between.
struct ProgramProcess {
  DWORD id = 0;
  win::Handle handle;
};

// The processes found, and whether the process list could be read at all.
struct ProgramProcesses {
  bool listed = false;
  std::vector<ProgramProcess> processes;
  // Copies whose image could be read but that refuse the rights to end them (another user's,
  // started elevated): asked to close and waited for like the others, but never ended.
  std::vector<ProgramProcess> outOfReach;
};

constexpr DWORD kEndAccess = PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE;

std::wstring ImagePath(HANDLE process) {
  wchar_t path[MAX_PATH * 2];
  DWORD size = ARRAYSIZE(path);
  if (!::QueryFullProcessImageNameW(process, 0, path, &size)) return {};
  return std::wstring(path, size);
}

// Each path as given and in its long and short (8.3) forms: a process started through a short
// path reports that path as its image, and its file name in the short form.
std::vector<std::wstring> ImageForms(const std::vector<std::wstring>& imagePaths) {
  std::vector<std::wstring> forms;
  for (const std::wstring& path : imagePaths) {
    for (const std::wstring& form : {path, LongPathName(path), ShortPathName(path)}) {
      if (!form.empty()) forms.push_back(form);
    }
  }
  return forms;
}

bool IsOneOf(const std::wstring& path, const std::vector<std::wstring>& forms) {
  return std::any_of(forms.begin(), forms.end(), [&](const std::wstring& form) { return SameText(path, form); });
}

bool SameImage(const std::wstring& image, const std::vector<std::wstring>& forms) {
  return !image.empty() && (IsOneOf(image, forms) || IsOneOf(LongPathName(image), forms));
}

bool FileNameIsOneOf(const wchar_t* exeFile, const std::vector<std::wstring>& forms) {
  return std::any_of(forms.begin(), forms.end(),
                     [&](const std::wstring& form) { return SameText(exeFile, FileNamePart(form)); });
}

ProgramProcesses FindProgramProcesses(const std::vector<std::wstring>& imagePaths) {
  const std::vector<std::wstring> forms = ImageForms(imagePaths);
  ProgramProcesses found;
  win::Handle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  const DWORD self = ::GetCurrentProcessId();
  DWORD ownSession = 0;
  if (!snapshot || !::ProcessIdToSessionId(self, &ownSession)) return found;
  found.listed = true;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more; more = ::Process32NextW(snapshot.Get(), &entry)) {
    // The own process is never a match: a setup saved under the client's name must not end itself.
    // The file name is a cheap first sieve; the image's full path decides.
    if (entry.th32ProcessID == self || !FileNameIsOneOf(entry.szExeFile, forms)) continue;
    DWORD session = 0;
    if (!CloseApplicationServices.sessionOf(entry.th32ProcessID, session) || session != ownSession) continue;
    win::Handle process(CloseApplicationServices.openProcess(kEndAccess, entry.th32ProcessID));
    if (!process) {
      win::Handle query(
          CloseApplicationServices.openProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, entry.th32ProcessID));
      if (!query)
        query.Reset(CloseApplicationServices.openProcess(PROCESS_QUERY_LIMITED_INFORMATION, entry.th32ProcessID));
      if (query && SameImage(ImagePath(query.Get()), forms))
        found.outOfReach.push_back({entry.th32ProcessID, std::move(query)});
      continue;
    }
    if (SameImage(ImagePath(process.Get()), forms)) {
      found.processes.push_back({entry.th32ProcessID, std::move(process)});
    }
  }
  return found;
}

bool Running(const ProgramProcess& process) { return ::WaitForSingleObject(process.handle.Get(), 0) == WAIT_TIMEOUT; }

// Sends WM_CLOSE to every top-level window of the class that one of the processes owns; false
// when there is none.
bool AskToClose(const std::wstring& windowClass, const ProgramProcesses& found) {
  bool asked = false;
  for (HWND window = ::FindWindowExW(nullptr, nullptr, windowClass.c_str(), nullptr); window;
       window = ::FindWindowExW(nullptr, window, windowClass.c_str(), nullptr)) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    const auto isOwner = [&](const ProgramProcess& p) { return p.id == owner; };
    if (std::none_of(found.processes.begin(), found.processes.end(), isOwner) &&
        std::none_of(found.outOfReach.begin(), found.outOfReach.end(), isOwner)) {
      continue;
    }
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutW(window, WM_CLOSE, 0, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG, kCloseSendLimitMs, &ignored);
    asked = true;
  }
  return asked;
}

// Until every process has ended or the grace has passed, serving the calling thread's messages. A
// handle without the right to wait on it ends its part of the wait at once.
void WaitForEnd(const ProgramProcesses& found) {
  const DWORD start = ::GetTickCount();
  std::vector<const ProgramProcess*> processes;
  for (const auto* list : {&found.processes, &found.outOfReach}) {
    for (const ProgramProcess& process : *list) processes.push_back(&process);
  }
  for (const ProgramProcess* process : processes) {
    const DWORD elapsed = ::GetTickCount() - start;
    if (elapsed >= kCloseGraceMs) return;
    const DWORD left = kCloseGraceMs - elapsed;
    // Once the application is terminating the pump has nothing more to serve: a plain wait.
    if (WaitPumping(process->handle.Get(), left) == WaitEnd::Quit) ::WaitForSingleObject(process->handle.Get(), left);
  }
}

bool TerminateAndWait(HANDLE process) {
  if (!::TerminateProcess(process, 0)) return false;
  ::WaitForSingleObject(process, kExitWaitMs);
  return true;
}

bool SessionOf(DWORD processId, DWORD& session) { return ::ProcessIdToSessionId(processId, &session) != FALSE; }

HANDLE OpenProcessById(DWORD access, DWORD processId) { return ::OpenProcess(access, FALSE, processId); }

}  // namespace

CloseApplicationCalls CloseApplicationServices{TerminateAndWait, SessionOf, OpenProcessById};

bool TerminateProcessesOfImages(const std::vector<std::wstring>& imagePaths) {
  const ProgramProcesses found = FindProgramProcesses(imagePaths);
  bool allTerminated = found.listed && found.outOfReach.empty();
  for (const ProgramProcess& process : found.processes) {
    if (Running(process) && !CloseApplicationServices.terminate(process.handle.Get())) allTerminated = false;
  }
  return allTerminated;
}

bool CloseApplication(const std::wstring& windowClass, const std::vector<std::wstring>& imagePaths) {
  const ProgramProcesses found = FindProgramProcesses(imagePaths);
  if (AskToClose(windowClass, found)) WaitForEnd(found);
  // Listed again: a copy started during the wait is ended too.
  return TerminateProcessesOfImages(imagePaths);
}

}  // namespace tandu
