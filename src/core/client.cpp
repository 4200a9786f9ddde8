/*
 * Holds the launch settings with their defaults, and tests for an earlier installation by its
 * client file on disk.
 */
#include "core/client.h"

#include "core/folders.h"
#include "core/product.h"
#include "sysutil/file_paths.h"

namespace tandu {

bool LaunchNoRestart = false;
bool LaunchAsUpdate = false;
bool InstallSucceeded = true;

bool RecordedInstallationHoldsClient() {
  return !PrevInstallDir.empty() && FileExists(PrevInstallDir + ClientFileName);
}

}  // namespace tandu
