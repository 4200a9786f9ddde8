/*
 * Waits for the client's launch batches to finish and clears the files, links and registry entries
 * that an installation leaves behind.
 */
#include "installation_cleanup.h"

#include <windows.h>

#include "core/folders.h"
#include "core/product.h"
#include "pending_operations.h"
#include "sysutil/close_application.h"
#include "sysutil/file_paths.h"
#include "sysutil/system_paths.h"
#include "test_support.h"

namespace tandu::test {

std::set<std::wstring> LaunchBatchFolders() {
  std::set<std::wstring> names;
  for (const DirEntry& entry : ListDir(GetSystemTempDir(), L"Tandu-tmp-*")) names.insert(entry.name);
  return names;
}

::testing::AssertionResult WaitForLaunchesToEnd(const std::set<std::wstring>& before) {
  return WaitUntil("the client's launch batch to end", [&] {
    for (const std::wstring& name : LaunchBatchFolders()) {
      // Folders listed in before are ignored, so a leftover from an earlier launch cannot hold up
      // the wait.
      if (!before.count(name)) return false;
    }
    return true;
  });
}

void RemoveInstallation() {
  // Windows does not delete the file of a running program, so the client has to go before its
  // folder.
  CloseApplication(ClientWindowClass, {InstallDir + ClientFileName});
  RemoveTree(ExcludeTrailingDelimiter(InstallDir));
  RemoveTree(SMProgramsDir + ProgName);
  DeleteFileW((DesktopDir + ProgName + L".lnk").c_str());
  DeleteFileW((FavoritesDir + ProgName + L".lnk").c_str());
  // InstallDir ends with a delimiter, so a sibling folder whose name merely starts the same is not
  // matched.
  RemovePendingUnder(InstallDir);
  DeleteRegTree(HKEY_LOCAL_MACHINE, ProductKey);
  DeleteRegTree(HKEY_LOCAL_MACHINE, UninstallEntryKey);
  DeleteRegTree(HKEY_LOCAL_MACHINE, L"Software\\TanduStandIn");
  DeleteRegValues(HKEY_CURRENT_USER, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", {ProgName});
}

}  // namespace tandu::test
