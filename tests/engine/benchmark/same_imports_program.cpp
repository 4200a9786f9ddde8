// The start-up benchmark's floor: a program with TanduSetup.exe's manifest and the libraries of
// its import table that exits at once. What it costs is Wine's loading of those libraries, which
// the setup pays before any of its own code runs.
#include <windows.h>
#include <commctrl.h>
#include <oleauto.h>
#include <shlobj.h>
#include <shlwapi.h>

namespace {

// One function of each library, so that each stays in the import table.
void* const kImports[] = {
    reinterpret_cast<void*>(&RegCloseKey),     reinterpret_cast<void*>(&InitCommonControlsEx),
    reinterpret_cast<void*>(&DeleteObject),    reinterpret_cast<void*>(&CoTaskMemFree),
    reinterpret_cast<void*>(&SysFreeString),   reinterpret_cast<void*>(&IsUserAnAdmin),
    reinterpret_cast<void*>(&PathFileExistsW), reinterpret_cast<void*>(&GetDesktopWindow),
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  void* const* volatile imports = kImports;
  return imports[0] ? 0 : 1;
}
