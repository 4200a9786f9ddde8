#include <windows.h>
#include <commctrl.h>

#include "app/program_entry.h"
#include "app/run_modes.h"
#include "engine/dir_tree_removal.h"
#include "engine/install_manifest.h"
#include "engine/install_thread.h"
#include "sysutil/failure_boundary.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  // Libraries that the system loads by name come from the System folder only, never from the
  // setup's own folder (often Downloads) or the search path. Ours are loaded by full path.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);

  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_LINK_CLASS};
  InitCommonControlsEx(&icc);
  int code = 0;  // the exit code is 0 whatever happened
  tandu::AtThreadEntry([&] {
    // Built in before the entry's steps: what is installed and removed, and who installs it.
    tandu::BuildManifest();
    tandu::EntryCalls services = tandu::SystemEntryServices();
    services.removeTempDir = [](const std::wstring&) { tandu::RemoveTempDirTree(); };
    code = tandu::RunProgram(tandu::CommandLineArguments(), services);
  });
  return code;
}
