#include "app/run_modes.h"

namespace tandu {

std::wstring LanguageArgument = L"-lng%s";
bool LaunchNoRestart = false;
bool LaunchAsUpdate = false;

bool CancelInstallation() { return true; }

}  // namespace tandu
