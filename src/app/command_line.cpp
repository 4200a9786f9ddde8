#include <windows.h>
#include <shellapi.h>

#include "app/run_modes.h"

namespace tandu {

bool SilentMode = false;
bool AdminRelaunch = false;

std::vector<std::wstring> CommandLineArguments() {
  std::vector<std::wstring> args;
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!argv) return args;
  for (int i = 1; i < count; ++i) args.emplace_back(argv[i]);
  LocalFree(argv);
  return args;
}

void ParseArguments(const std::vector<std::wstring>& args) {
  for (std::wstring arg : args) {
    CharLowerBuffW(arg.data(), static_cast<DWORD>(arg.size()));
    if (arg == L"/silent") {
      SilentMode = true;
    } else if (arg == L"/admin") {
      AdminRelaunch = true;
    }
  }
}

void ParseCommandLine() { ParseArguments(CommandLineArguments()); }

}  // namespace tandu
