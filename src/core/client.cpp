#include "core/client.h"

#include "core/folders.h"
#include "core/product.h"
#include "sysutil/file_paths.h"
#include "sysutil/text_case.h"
#include "sysutil/registry.h"

namespace tandu {

bool LaunchNoRestart = false;
bool LaunchAsUpdate = false;
bool InstallSucceeded = true;

bool RecordedInstallationHoldsClient() {
  // A run that has not ended its transaction (the value names its folder) left no installation
  // to trust yet.
  if (!ReadRegString(HKEY_LOCAL_MACHINE, ProductKey, SetupTransactionValue).empty()) return false;
  return !PrevInstallDir.empty() && FileExists(PrevInstallDir + ClientFileName);
}

std::vector<std::wstring> ClientImagePaths() {
  std::vector<std::wstring> paths;
  for (const std::wstring* folder : {&PrevInstallDir, &InstallDir}) {
    if (folder->empty()) continue;
    const std::wstring path = IncludeTrailingDelimiter(*folder) + ClientFileName;
    if (paths.empty() || !SameText(paths.front(), path)) paths.push_back(path);
  }
  return paths;
}

}  // namespace tandu
