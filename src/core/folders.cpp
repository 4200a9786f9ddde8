#include "core/folders.h"

#include <windows.h>
#include <shlobj.h>

#include <mutex>
#include <utility>

#include "core/product.h"
#include "sysutil/failure_boundary.h"
#include "sysutil/file_paths.h"
#include "sysutil/held_folder.h"
#include "sysutil/registry.h"
#include "sysutil/system_paths.h"

namespace tandu {

std::wstring ProgFilesDir, InstallDir, PrevInstallDir, AppDataDir, AppDataAllDir, SMProgramsDir, SMProgramsAllDir,
    DesktopDir, DesktopAllDir, FavoritesDir, WinDir, SystemDir, ProfileDir, TempDir;

FolderCalls FolderServices{GetSpecialFolder, GetSystemTempDir};

namespace {

std::mutex g_tempDirLock;
HeldFolder g_tempDirHold;  // guarded by g_tempDirLock

// Every occurrence of what (compared case-insensitively) replaced by with; the replacement
// itself is not searched again.
std::wstring ReplaceAllNoCase(const std::wstring& text, const std::wstring& what, const std::wstring& with) {
  // The search runs on upper-cased copies while the output is cut from the original text, so the
  // letter case outside the macros survives. This works because CharUpperBuffW converts in place
  // and keeps the length, which makes positions in both texts agree. The searched text must not be
  // empty, or the position would never advance.
  std::wstring upperText = text;
  std::wstring upperWhat = what;
  CharUpperBuffW(upperText.data(), static_cast<DWORD>(upperText.size()));
  CharUpperBuffW(upperWhat.data(), static_cast<DWORD>(upperWhat.size()));
  std::wstring out;
  size_t from = 0;
  for (size_t at = upperText.find(upperWhat); at != std::wstring::npos; at = upperText.find(upperWhat, from)) {
    out.append(text, from, at - from);
    out += with;
    from = at + what.size();
  }
  out.append(text, from, std::wstring::npos);
  return out;
}

std::wstring SpecialFolderDir(int csidl) { return IncludeTrailingDelimiter(FolderServices.specialFolder(csidl)); }

// A folder the system could not supply reads "" (a lone delimiter from older lookups).
bool IsFolderFound(const std::wstring& folder) { return !folder.empty() && folder != L"\\"; }

// The installer is a 32-bit program by design and installs into the 32-bit program-files folder;
// a 64-bit build asks for that folder by name.
constexpr int kProgramFilesCsidl =
#ifdef _WIN64
    CSIDL_PROGRAM_FILESX86;
#else
    CSIDL_PROGRAM_FILES;
#endif

}  // namespace

std::wstring ExpandMacros(const std::wstring& AText) {
  const std::pair<const wchar_t*, const std::wstring*> folders[] = {
      {L"$PROGFILES$", &ProgFilesDir},
      {L"$INSTALLDIR$", &InstallDir},
      {L"$PREVINSTALLDIR$", &PrevInstallDir},
      {L"$APPDATA$", &AppDataDir},
      {L"$APPDATAALL$", &AppDataAllDir},
      {L"$SMPROGRAMS$", &SMProgramsDir},
      {L"$SMPROGRAMSALL$", &SMProgramsAllDir},
      {L"$DESKTOP$", &DesktopDir},
      {L"$DESKTOPALL$", &DesktopAllDir},
      {L"$FAVORITES$", &FavoritesDir},
      {L"$WINDIR$", &WinDir},
      {L"$SYSTEM$", &SystemDir},
      {L"$PROFILE$", &ProfileDir},
      {L"$TEMP$", &TempDir},
  };
  std::wstring text = ReplaceAllNoCase(AText, L"$PROGNAME$", ProgName);
  for (const auto& [macro, value] : folders) text = ReplaceAllNoCase(text, macro, *value);
  return text;
}

bool BeginsWithPerUserFolder(const std::wstring& APath) {
  for (const wchar_t* macro : {L"$APPDATA$", L"$SMPROGRAMS$", L"$DESKTOP$", L"$FAVORITES$", L"$PROFILE$"}) {
    const int length = static_cast<int>(wcslen(macro));
    if (APath.size() >= static_cast<size_t>(length) &&
        ::CompareStringOrdinal(APath.data(), length, macro, length, TRUE) == CSTR_EQUAL) {
      return true;
    }
  }
  return false;
}

namespace {

// "TempInst", or "TempInst-<counter>" from 1 on, under the temporary path, with a backslash.
std::wstring TempInstName(int counter) {
  const std::wstring base = IncludeTrailingDelimiter(FolderServices.tempPath()) + L"TempInst";
  return IncludeTrailingDelimiter(counter == 0 ? base : base + L"-" + std::to_wstring(counter));
}

// The first name from TempInstName(counter) on that no file, folder or link holds; counter ends
// at its number.
std::wstring NextFreeTempInstName(int& counter) {
  while (PathExists(ExcludeTrailingDelimiter(TempInstName(counter)))) ++counter;
  return TempInstName(counter);
}

}  // namespace

std::wstring MakeTempInstallDir() {
  int counter = 0;
  return NextFreeTempInstName(counter);
}

bool CreateTempDir() {
  std::lock_guard<std::mutex> lock(g_tempDirLock);
  int counter = 0;  // rises with every attempt
  for (int attempt = 0; attempt < 100; ++attempt) {
    const DWORD error = g_tempDirHold.Create(TempDir);
    if (error == ERROR_SUCCESS) return true;
    // A name taken by anything (a file, a folder, a link put there meanwhile, even one that leads
    // nowhere and so looked free): a later number, never the same name again.
    if (error != ERROR_ALREADY_EXISTS && error != ERROR_REPARSE_TAG_MISMATCH && error != ERROR_INVALID_OWNER) {
      return false;
    }
    ++counter;
    TempDir = NextFreeTempInstName(counter);
  }
  return false;
}

bool TempDirHeld() {
  std::lock_guard<std::mutex> lock(g_tempDirLock);
  return g_tempDirHold.Held();
}

win::Handle TempDirHandle() {
  std::lock_guard<std::mutex> lock(g_tempDirLock);
  return g_tempDirHold.Duplicate();
}

bool ReleaseTempDir(bool remove) {
  std::lock_guard<std::mutex> lock(g_tempDirLock);
  if (!g_tempDirHold.Held()) return false;
  if (remove) return g_tempDirHold.RemoveAndRelease();
  g_tempDirHold.Release();
  return true;
}

bool ReadPrevInstallDir(std::wstring& ADir) {
  RegKey key;
  if (key.Create(HKEY_LOCAL_MACHINE, ProductKey, KEY_QUERY_VALUE) != ERROR_SUCCESS) return false;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
  std::wstring value;
  // The text goes into a local first, so a missing or unsuitable value leaves the caller's string
  // as it was.
  if (key.QueryValue(L"Install_Dir", type, data) != ERROR_SUCCESS || !StringOfValue(type, data, value, true)) {
    return false;
  }
  ADir = value;
  return true;
}

bool InitFolders() {
  return AtGuardedStep(false, [&]() -> bool {
    ProgFilesDir = SpecialFolderDir(kProgramFilesCsidl);
    InstallDir = IncludeTrailingDelimiter(ExpandMacros(L"$PROGFILES$$PROGNAME$"));
    std::wstring prev;
    if (ReadPrevInstallDir(prev)) PrevInstallDir = IncludeTrailingDelimiter(prev);
    AppDataDir = SpecialFolderDir(CSIDL_APPDATA);
    AppDataAllDir = SpecialFolderDir(CSIDL_COMMON_APPDATA);
    SMProgramsDir = SpecialFolderDir(CSIDL_PROGRAMS);
    SMProgramsAllDir = SpecialFolderDir(CSIDL_COMMON_PROGRAMS);
    DesktopDir = SpecialFolderDir(CSIDL_DESKTOPDIRECTORY);
    DesktopAllDir = SpecialFolderDir(CSIDL_COMMON_DESKTOPDIRECTORY);
    FavoritesDir = SpecialFolderDir(CSIDL_FAVORITES);
    WinDir = IncludeTrailingDelimiter(GetWindowsDir());
    SystemDir = IncludeTrailingDelimiter(GetSystemDir());
    ProfileDir = SpecialFolderDir(CSIDL_PROFILE);
    TempDir = MakeTempInstallDir();

    return IsFolderFound(ProgFilesDir) && IsFolderFound(AppDataDir) && IsFolderFound(FolderServices.tempPath());
  });
}

}  // namespace tandu
