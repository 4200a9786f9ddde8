// What the setup installs and what an uninstall removes: the built-in action list and the
// built-in uninstall list, both written in folder macros and expanded only when used.
#pragma once

#include <string>
#include <vector>

#include "engine/install_actions.h"

namespace tandu {

// Built once on the main thread before the program entry's steps; live until process end.
extern TInstallActionList InstallActions;
extern std::vector<std::wstring> UninstallList;

// Fills both lists; a second call does nothing. Reads the user's cloud folder
// (HKCU "Software\Tandu\FolderPath", first numbered value) to decide three uninstall lines.
void BuildManifest();

// Empties both lists so that BuildManifest runs again (tests).
void ResetManifest();

// The eighteen client translations carried in "Language\", in install order.
extern const wchar_t* const ClientLanguageFiles[18];

}  // namespace tandu
