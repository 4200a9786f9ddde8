// Every folder global and the folder lookup, saved and restored around a test that changes them.
#pragma once

#include <string>

#include "core/folders.h"
#include "saved_globals.h"

namespace tandu::test {

class SavedFolders : SavedGlobals<std::wstring, std::wstring, std::wstring, std::wstring, std::wstring, std::wstring,
                                  std::wstring, std::wstring, std::wstring, std::wstring, std::wstring, std::wstring,
                                  std::wstring, std::wstring, FolderCalls> {
 public:
  SavedFolders()
      : SavedGlobals(ProgFilesDir, InstallDir, PrevInstallDir, AppDataDir, AppDataAllDir, SMProgramsDir,
                     SMProgramsAllDir, DesktopDir, DesktopAllDir, FavoritesDir, WinDir, SystemDir, ProfileDir, TempDir,
                     FolderServices) {}
};

}  // namespace tandu::test
