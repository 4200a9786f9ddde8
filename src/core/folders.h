// The folder macros ("$INSTALLDIR$", "$TEMP$", ...) in which every path, key and text of the
// installer is written, and the folder globals they stand for.
//
// The globals are set once on the main thread by InitFolders, before any worker exists;
// afterwards only InstallDir changes (the wizard, before the install worker starts). Every value
// but an empty PrevInstallDir ends with a backslash, so a macro is followed directly by a name.
#pragma once

#include <string>

#include "sysutil/win_handles.h"

namespace tandu {

extern std::wstring ProgFilesDir;      // $PROGFILES$
extern std::wstring InstallDir;        // $INSTALLDIR$
extern std::wstring PrevInstallDir;    // $PREVINSTALLDIR$, "" without an earlier installation
extern std::wstring AppDataDir;        // $APPDATA$
extern std::wstring AppDataAllDir;     // $APPDATAALL$
extern std::wstring SMProgramsDir;     // $SMPROGRAMS$
extern std::wstring SMProgramsAllDir;  // $SMPROGRAMSALL$
extern std::wstring DesktopDir;        // $DESKTOP$
extern std::wstring DesktopAllDir;     // $DESKTOPALL$
extern std::wstring FavoritesDir;      // $FAVORITES$
extern std::wstring WinDir;            // $WINDIR$
extern std::wstring SystemDir;         // $SYSTEM$
extern std::wstring ProfileDir;        // $PROFILE$
extern std::wstring TempDir;           // $TEMP$: the setup's own folder under the system's temporary path

// Where InitFolders asks for the shell's special folders and the temporary path under which
// TempDir is made: the system's (GetSpecialFolder, GetSystemTempDir: the elevated setup keeps its
// files where the user can neither rename nor delete them). Replaced only by tests, to show a
// machine that lacks one of the folders (Wine always supplies them). Main thread, before
// InitFolders.
struct FolderCalls {
  std::wstring (*specialFolder)(int csidl);
  std::wstring (*tempPath)();
};
extern FolderCalls FolderServices;

// Resolves every folder global. False when the program-files folder, the per-user application
// data folder or the temporary path is missing (the lookup gives "" or a lone delimiter). Does
// not create TempDir.
bool InitFolders();

// AText with the fifteen macros replaced, in their fixed order, case-insensitively. Never fails;
// an unresolved folder expands to "". Callable from any thread once InitFolders has run.
std::wstring ExpandMacros(const std::wstring& AText);

// Whether APath begins with a folder macro that the user's own shell-folder settings decide
// ("$APPDATA$", "$SMPROGRAMS$", "$DESKTOP$", "$FAVORITES$", "$PROFILE$"; letter case ignored):
// the elevated setup works there only inside the user's profile (sysutil/contained_folder.h).
bool BeginsWithPerUserFolder(const std::wstring& APath);

// "TempInst" under the temporary path, or TempInst-1, TempInst-2, ... : the first name that no
// file, folder or link holds yet (not created here). With a trailing backslash.
std::wstring MakeTempInstallDir();

// Makes TempDir (a later free number whenever the name turns out to be taken, by anything, a link
// that leads nowhere and so looked free included: never the same name twice) as a folder only the
// administrators can change, and holds it until ReleaseTempDir: nobody can rename or delete it,
// or put a link in its place, while the setup runs. False when no such folder could be made.
// Main thread, after InitFolders.
bool CreateTempDir();

// Whether TempDir is the folder CreateTempDir made and still holds. Any thread.
bool TempDirHeld();

// A handle of the folder CreateTempDir holds (for listing it and opening what is in it through
// it; see sysutil/folder_entries.h), which the caller closes; empty when none is held. Any thread.
win::Handle TempDirHandle();

// Lets go of TempDir; with `remove` it is deleted through the hold first (it must be empty by
// then). True when the folder was held and, with `remove`, is gone. Any thread; once.
bool ReleaseTempDir(bool remove);

// The recorded installation folder: HKLM "Software\Tandu" value "Install_Dir" (32-bit view).
// Opening the key creates it, so the product key exists after start-up. False, and ADir
// unchanged, when the value is missing or cannot be read.
bool ReadPrevInstallDir(std::wstring& ADir);

}  // namespace tandu
