/*
 * Fills two process-wide lists, the actions an installation runs and the text lines an uninstall
 * works from. BuildManifest does it once, guarded by a flag, through small helpers that append one
 * entry each. Order carries meaning: the install worker walks the actions by index, so a folder
 * has to come before what goes into it, and payload resource names are numbered by position. The
 * two lists are written separately, so a change to what is installed usually needs a matching
 * uninstall line.
 */
#include "engine/install_manifest.h"

#include <windows.h>

#include "core/folders.h"
#include "core/product.h"
#include "engine/cloud_folder.h"
#include "engine/copy_file_action.h"
#include "engine/dir_action.h"
#include "engine/registry_action.h"
#include "engine/shortcut_action.h"
#include "sysutil/guid.h"
#include "sysutil/registry.h"
#include "sysutil/system_paths.h"

namespace tandu {

// The install worker keeps its staged payload items by index into this list, so entries must not
// be added, removed or reordered between staging and the end of the run.
TInstallActionList InstallActions;
std::vector<std::wstring> UninstallList;

// Both lists loop over this table. The order also decides the FILE numbers, so a language inserted
// in the middle renumbers the file actions behind it.
const wchar_t* const ClientLanguageFiles[18] = {
    L"arabic", L"chinese", L"english",    L"french",  L"german",  L"indonesian", L"italian", L"japanese", L"korean",
    L"malay",  L"polish",  L"portuguese", L"russian", L"serbian", L"spanish",    L"thai",    L"turkish",  L"vietnamese",
};

namespace {

// A plain flag without a lock: building and resetting must not run on two threads at once.
bool g_built = false;

// File names are appended with no separator, as in "$INSTALLDIR$" + "Tandu.exe", so the expanded
// macro has to bring its own trailing delimiter. The same holds for the other folder macros used
// below.
const wchar_t* const kInstallDir = L"$INSTALLDIR$";
const wchar_t* const kProductKey = L"Software\\$PROGNAME$";
const wchar_t* const kUninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$PROGNAME$";
const wchar_t* const kRunKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t* const kApprovedKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";

// Paths relative to the installation folder. The table serves both lists, so an icon added here
// also gets its uninstall line.
const wchar_t* const kIcons[] = {L"Icon\\state_on.ico", L"Icon\\state_err.ico", L"Icon\\state_ok.ico",
                                 L"Icon\\state_upd.ico"};

// The class identifiers of the client's shell extensions.
const wchar_t* const kMainExtensionClsid = L"{5A3E0C11-7B2D-4C8E-9F01-2D6B7A4E9C30}";
// Used only for uninstall lines; the action list writes no value for them.
const wchar_t* const kOtherExtensionClsids[] = {
    L"{6B4F1D22-8C3E-4D9F-A012-3E7C8B5FAD41}", L"{7C502E33-9D4F-4EA0-B123-4F8D9C60BE52}",
    L"{8D613F44-AE50-4FB1-8234-509EAD71CF63}", L"{9E724055-BF61-40C2-9345-61AFBE82D074}"};

std::wstring LanguageFile(const wchar_t* language) { return std::wstring(L"Language\\") + language + L".xml"; }

// --- builder operations -----------------------------------------------------------------

void AddCopyFile(const std::wstring& ADir, const std::wstring& ARelName, const std::wstring& AArcName,
                 bool ARegisterDLL, TWinBit AWinToUse, TDotNetVersions ADotNetVersion, bool AAddResultToDetails) {
  // The number is how many acFile entries the list already holds, so the first file is FILE0.
  // Inserting, dropping or moving a file action changes the names of those after it, and the
  // payload has to follow.
  const std::wstring resName = L"FILE" + std::to_wstring(InstallActions.CountType(acFile));
  InstallActions.Add(std::make_unique<TCopyFileAction>(resName, ADir, ARelName, AArcName, ARegisterDLL, AWinToUse,
                                                       ADotNetVersion, AAddResultToDetails));
}

void AddCopyFile32(const std::wstring& ADir, const std::wstring& ARelName, const std::wstring& AArcName,
                   bool ARegisterDLL, TDotNetVersions ADotNetVersion, bool AAddResultToDetails) {
  // Together with AddCopyFile64 this lets one target name, such as "Extension.dll", be listed
  // twice from different archive names, with the Windows width telling the entries apart.
  AddCopyFile(ADir, ARelName, AArcName, ARegisterDLL, wb32, ADotNetVersion, AAddResultToDetails);
}

void AddCopyFile64(const std::wstring& ADir, const std::wstring& ARelName, const std::wstring& AArcName,
                   bool ARegisterDLL, TDotNetVersions ADotNetVersion, bool AAddResultToDetails) {
  AddCopyFile(ADir, ARelName, AArcName, ARegisterDLL, wb64, ADotNetVersion, AAddResultToDetails);
}

void AddShortcut(const std::wstring& AShortCut, const std::wstring& AFileName, const std::wstring& AParams,
                 const std::wstring& AIcoFile, int AIcoIndex) {
  InstallActions.Add(std::make_unique<TCreateShortCutAction>(AShortCut, AFileName, AParams, AIcoFile, AIcoIndex, true));
}

void AddRegString(HKEY ARoot, const std::wstring& AKey, const std::wstring& AName, const std::wstring& AValue,
                  bool ARemoveBackSlash, bool ADoNotOverwrite) {
  InstallActions.Add(
      std::make_unique<TWriteToRegAction>(ARoot, AKey, AName, AValue, ARemoveBackSlash, ADoNotOverwrite, L""));
}

void AddRegInteger(HKEY ARoot, const std::wstring& AKey, const std::wstring& AName, int32_t AValue,
                   bool ADoNotOverwrite) {
  InstallActions.Add(std::make_unique<TWriteToRegAction>(ARoot, AKey, AName, AValue, ADoNotOverwrite, int32_t{0}));
}

void AddDir(const std::wstring& ADir, bool AShowDetails) {
  InstallActions.Add(std::make_unique<TCreateDirAction>(ADir, AShowDetails, false));
}

void AddDirNoUpdate(const std::wstring& ADir, bool AShowDetails) {
  InstallActions.Add(std::make_unique<TCreateDirAction>(ADir, AShowDetails, true));
}

void AddUninstallFile(const std::wstring& APath, bool ARegistered) {
  // A star between code and path marks a registered library: "11*$INSTALLDIR$Extension.dll"
  // against "11$INSTALLDIR$Lumo.dll".
  UninstallList.push_back(UninstallLine(acFile, (ARegistered ? L"*" : L"") + APath));
}

void AddUninstallFileKeep(const std::wstring& APath, bool ARegistered) {
  // Same form under code 16, which an update keeps: "16$FAVORITES$Tandu.lnk".
  UninstallList.push_back(UninstallLine(acFileKeep, (ARegistered ? L"*" : L"") + APath));
}

void AddUninstallDir(const std::wstring& ADir) { UninstallList.push_back(UninstallLine(acDir, ADir)); }

void AddUninstallDirKeep(const std::wstring& ADir) { UninstallList.push_back(UninstallLine(acDirKeep, ADir)); }

void AddUninstallValue(HKEY ARoot, const std::wstring& AKey, const std::wstring& AName) {
  // The length counts the name as written, macros included: "$PROGNAME$" gives
  // "1310*2147483649*...*$PROGNAME$" for the current user. A line must therefore be parsed first
  // and expanded afterwards, as TransactionRegistryPlaces does; expanding first would make the
  // length wrong.
  UninstallList.push_back(UninstallLine(acRegistry, FormatRegLine(ARoot, AKey, AName)));
}

void AddUninstallKey(HKEY ARoot, const std::wstring& AKey) {
  // The name "*" stands for the whole key, as in "131*2147483650*Software\Tandu**". ParseRegLine
  // returns an empty name for it, so TransactionRegistryPlaces takes no place from such a line.
  UninstallList.push_back(UninstallLine(acRegistry, FormatRegLine(ARoot, AKey, L"*")));
}

// --- the two lists ----------------------------------------------------------------------

void BuildActionList() {
  const std::wstring dir = kInstallDir;
  const TDotNetVersions none;
  // First, because everything placed in the installation folder needs it to exist.
  AddDir(dir, true);
  AddCopyFile(dir, L"Tandu.exe", L"Lumo.exe", false, wbAll, none, true);
  AddCopyFile(dir, L"sqlite3.dll", L"", false, wbAll, none, true);
  AddCopyFile64(dir, L"sqlite3-64.dll", L"", false, none, true);
  // The same target as the entry above, from another archive name and bound to .NET 4; it has to
  // stay behind that entry. With the last argument false, RunActions does not count a failed copy
  // as a failed run.
  AddCopyFile64(dir, L"sqlite3-64.dll", L"sqlite3-64-net4.dll", false, {dNv4}, false);
  AddCopyFile(dir, L"Getting Started with Tandu.pdf", L"", false, wbAll, none, true);
  AddCopyFile(dir, L"Lumo.dll", L"", false, wbAll, none, true);
  AddCopyFile(dir, L"Support.dll", L"", false, wbAll, none, true);
  // These six registered libraries stand together because RunActions registers a consecutive run
  // of them in one go. A plain action put between them would split the batch in two.
  AddCopyFile32(dir, L"Extension.dll", L"", true, none, true);
  AddCopyFile32(dir, L"CtxMenu.dll", L"CtxMenu32.dll", true, none, true);
  AddCopyFile32(dir, L"FileHook.dll", L"FileHook32.dll", true, none, true);
  AddCopyFile64(dir, L"Extension.dll", L"Extension64.dll", true, none, true);
  AddCopyFile64(dir, L"CtxMenu.dll", L"CtxMenu64.dll", true, none, true);
  AddCopyFile64(dir, L"FileHook.dll", L"FileHook64.dll", true, none, true);
  AddCopyFile(dir, L"ssleay32.dll", L"", false, wbAll, none, true);
  AddCopyFile(dir, L"libeay32.dll", L"", false, wbAll, none, true);
  AddCopyFile(dir, L"msvcr71.dll", L"", false, wbAll, none, true);
  AddDir(dir + L"Icon", true);
  for (const wchar_t* icon : kIcons) AddCopyFile(dir, icon, icon, false, wbAll, none, true);
  AddDir(dir + L"Language", true);
  for (const wchar_t* language : ClientLanguageFiles) {
    const std::wstring file = LanguageFile(language);
    // A language file that cannot be written does not fail the installation, because its result is
    // kept out of the details.
    AddCopyFile(dir, file, file, false, wbAll, none, false);
  }
  AddCopyFile(dir, L"Uninstall.exe", L"", false, wbAll, none, true);
  AddDir(L"$APPDATA$$PROGNAME$", false);
  // Ahead of the shortcuts that go into it. RunActions tolerates a shortcut that cannot be
  // written, so one failing below does not undo the installation.
  AddDirNoUpdate(L"$SMPROGRAMS$$PROGNAME$", false);
  AddShortcut(L"$SMPROGRAMS$$PROGNAME$\\$PROGNAME$.lnk", dir + L"Tandu.exe", L"", dir + L"Tandu.exe", 0);
  AddShortcut(L"$SMPROGRAMS$$PROGNAME$\\Uninstall.lnk", dir + L"Uninstall.exe", L"", dir + L"Uninstall.exe", 0);
  AddShortcut(L"$SMPROGRAMS$$PROGNAME$\\Getting Started with Tandu.lnk", dir + L"Getting Started with Tandu.pdf", L"",
              dir + L"Getting Started with Tandu.pdf", 0);
  AddShortcut(L"$DESKTOP$$PROGNAME$.lnk", dir + L"Tandu.exe", L"", dir + L"Tandu.exe", 0);

  // From here on a failure counts: RunActions treats a registry value that cannot be written as a
  // failed run, which is then rolled back.
  AddRegString(HKEY_LOCAL_MACHINE, kProductKey, L"Install_Dir", dir, true, true);
  AddRegString(HKEY_LOCAL_MACHINE, kProductKey, L"Source", SourceTag, false, true);
  // Drawn while the list is built, not when the action runs, so it stays the same until
  // ResetManifest and a new build.
  AddRegString(HKEY_LOCAL_MACHINE, kProductKey, L"guid", NewGuidString(), false, true);
  // The value is a command line; without the quotes a folder name with a blank would break the
  // path apart before "-startup".
  AddRegString(HKEY_CURRENT_USER, kRunKey, L"$PROGNAME$", L"\"$INSTALLDIR$$PROGNAME$.exe\" -startup", false, true);
  AddRegString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayName", L"$PROGNAME$", false, true);
  AddRegString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayIcon", dir + L"Tandu.exe,0", false, true);
  // Quoted: the programs list runs this as a command line, where an unquoted "D:\My Apps\..." would start
  // "D:\My.exe".
  AddRegString(HKEY_LOCAL_MACHINE, kUninstallKey, L"UninstallString", L"\"" + dir + L"Uninstall.exe\"", false, true);
  // With NoModify and NoRepair set to 1, the Windows programs list offers no change or repair for
  // this entry.
  AddRegInteger(HKEY_LOCAL_MACHINE, kUninstallKey, L"NoModify", 1, true);
  AddRegInteger(HKEY_LOCAL_MACHINE, kUninstallKey, L"NoRepair", 1, true);
}

// The folder the client syncs for this user, with a trailing delimiter; "" when unknown or when
// the elevated setup may not delete in it.
std::wstring CloudFolder() { return CurrentCloudFolder(); }

void BuildUninstallList() {
  const std::wstring dir = kInstallDir;
  AddUninstallValue(HKEY_LOCAL_MACHINE, kApprovedKey, kMainExtensionClsid);
  AddUninstallValue(HKEY_CURRENT_USER,
                    L"Software\\Microsoft\\Windows\\CurrectVersion\\Wow6432Mode\\Interface\\ShellExtention\\Approved",
                    kMainExtensionClsid);
  for (const wchar_t* clsid : kOtherExtensionClsids) AddUninstallValue(HKEY_LOCAL_MACHINE, kApprovedKey, clsid);
  AddUninstallFileKeep(L"$FAVORITES$Tandu.lnk", false);
  AddUninstallValue(HKEY_CURRENT_USER, kRunKey, L"$PROGNAME$");
  // Listed for the machine too, although the action list writes this value only for the current
  // user.
  AddUninstallValue(HKEY_LOCAL_MACHINE, kRunKey, L"$PROGNAME$");
  const std::wstring cloud = CloudFolder();
  // The folder is read now and stored as a plain path, not as a macro. When it is unknown the
  // three lines are left out, since a bare "desktop.ini" would name no definite file.
  if (!cloud.empty()) {
    for (const wchar_t* name : {L"Getting Started with Tandu.lnk", L"desktop.ini", L"More Storage.url"}) {
      AddUninstallFile(cloud + name, false);
    }
  }
  // This star is a file name pattern; only one directly after the code means a registered library.
  AddUninstallFile(L"$WINDIR$Prefetch\\Tandu*.pf", false);
  AddUninstallFile(L"$PROFILE$Links\\Tandu.lnk", false);
  // One line for "sqlite3-64.dll" is enough, although two actions can write it.
  for (const wchar_t* name : {L"Tandu.exe", L"sqlite3.dll", L"sqlite3-64.dll", L"Getting Started with Tandu.pdf",
                              L"Lumo.dll", L"Support.dll"}) {
    AddUninstallFile(dir + name, false);
  }
  // The action list names each of these libraries once per Windows width, and this loop likewise
  // gives two identical lines for each, six in all.
  for (int twice = 0; twice < 2; ++twice) {
    for (const wchar_t* name : {L"Extension.dll", L"CtxMenu.dll", L"FileHook.dll"}) AddUninstallFile(dir + name, true);
  }
  for (const wchar_t* name : {L"ssleay32.dll", L"libeay32.dll", L"msvcr71.dll"}) AddUninstallFile(dir + name, false);
  for (const wchar_t* icon : kIcons) AddUninstallFile(dir + icon, false);
  // The folder line follows its files, so a reader going through the list in order finds the
  // folder emptied first.
  AddUninstallDir(dir + L"Icon");
  for (const wchar_t* language : ClientLanguageFiles) AddUninstallFileKeep(dir + LanguageFile(language), false);
  // Kept like the files in it: under code 14 an update would try to remove a folder whose contents
  // it leaves in place.
  AddUninstallDirKeep(dir + L"Language");
  AddUninstallFile(dir + L"Uninstall.exe", false);
  AddUninstallDir(dir);
  AddUninstallKey(HKEY_LOCAL_MACHINE, L"Software\\Tandu");
  AddUninstallKey(HKEY_CURRENT_USER, L"Software\\Tandu");
  AddUninstallKey(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tandu");
  // The literal name, next to the "$PROGNAME$" lines above; when the macro expands to "Tandu" both
  // name the same value, so a reader must accept one that is already gone.
  AddUninstallValue(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"Tandu");
  AddUninstallValue(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"Tandu");
}

}  // namespace

void BuildManifest() {
  // Both builders only append, so a second pass would double every entry and carry the FILE
  // numbers on instead of starting at FILE0.
  if (g_built) return;
  g_built = true;
  BuildActionList();
  BuildUninstallList();
}

// Each action is destroyed as it leaves the list, so pointers taken from GetAction become invalid;
// not to be called while a worker runs. The flag is cleared last, once both lists are empty for
// the next build.
void ResetManifest() {
  while (InstallActions.Count() > 0) InstallActions.Delete(0);
  UninstallList.clear();
  g_built = false;
}

}  // namespace tandu
