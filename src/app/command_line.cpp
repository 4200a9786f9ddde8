/*
 * Splits the process's command line into arguments and turns two switches into run-mode flags.
 * Parsing only ever sets a flag, so it does not reset one from an earlier call.
 */
#include <windows.h>
#include <shellapi.h>

#include "app/run_modes.h"
#include "sysutil/win_handles.h"

namespace tandu {

bool SilentMode = false;
bool AdminRelaunch = false;

std::vector<std::wstring> CommandLineArguments() {
  std::vector<std::wstring> args;
  int count = 0;
  const win::LocalMemory<LPWSTR*> argv(CommandLineToArgvW(GetCommandLineW(), &count));
  if (!argv.Get()) return args;
  for (int i = 1; i < count; ++i) args.emplace_back(argv.Get()[i]);
  return args;
}

void ParseArguments(const std::vector<std::wstring>& args) {
  // Taken by value because the lowering works in place: "/SILENT" then matches "/silent".
  for (std::wstring arg : args) {
    CharLowerBuffW(arg.data(), static_cast<DWORD>(arg.size()));
    if (arg == L"/silent") {
      SilentMode = true;
    } else if (arg == L"/admin") {
      AdminRelaunch = true;
    }
  }
}

}  // namespace tandu
