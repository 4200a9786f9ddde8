#include "engine/cloud_folder.h"

#include <windows.h>

#include "core/folders.h"
#include "sysutil/contained_folder.h"
#include "sysutil/registry.h"

namespace tandu {

std::wstring TrustedCloudFolder(const std::wstring& configured, const std::wstring& profileDir) {
  // Strictly below the profile; HoldFolderWithin refuses what lies elsewhere.
  const std::wstring full = FullDrivePath(configured);
  if (full.size() <= FullDrivePath(profileDir).size()) return {};
  return HoldFolderWithin(full, profileDir) ? full : std::wstring();
}

std::wstring CurrentCloudFolder() {
  return TrustedCloudFolder(ReadRegString(HKEY_CURRENT_USER, L"Software\\Tandu\\FolderPath", L"123"), ProfileDir);
}

bool DeleteInCloudFolder(const std::wstring& folder, const std::wstring& name, const std::wstring& profileDir) {
  const std::wstring trusted = TrustedCloudFolder(folder, profileDir);
  return !trusted.empty() && DeleteWithin(trusted, name, profileDir);
}

}  // namespace tandu
