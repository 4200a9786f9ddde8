// Linked into a test build of the setup (TanduSetupClientStays.exe): the close of a running
// client ends no process and answers whether one of the name still runs, as on a system where
// the client cannot be terminated (Wine terminates whatever it is asked to). The test ends the
// client itself when the setup should find it gone.
#include <windows.h>
#include <tlhelp32.h>

#include <string>

#include "sysutil/close_application.h"
#include "sysutil/win_handles.h"

namespace {

bool NoneRuns(const std::wstring& exeName) {
  tandu::win::Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry)) {
    if (lstrcmpiW(entry.szExeFile, exeName.c_str()) == 0) return false;
  }
  return true;
}

// Before wWinMain: the services are a plain struct, replaced during static initialisation.
[[maybe_unused]] const bool kInstalled = (tandu::CloseApplicationServices.terminateByName = NoneRuns, true);

}  // namespace
