#include "core/client.h"

#include "core/folders.h"
#include "sysutil/file_paths.h"

namespace tandu {

const wchar_t* const ClientFileName = L"Tandu.exe";
const wchar_t* const ClientWindowClass = L"fMain";

bool LaunchNoRestart = false;
bool LaunchAsUpdate = false;
bool InstallSucceeded = true;

bool RecordedInstallationHoldsClient() {
  return !PrevInstallDir.empty() && FileExists(PrevInstallDir + ClientFileName);
}

}  // namespace tandu
