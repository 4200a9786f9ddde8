#include "app/client_launch.h"

#include <windows.h>

#include <stdexcept>

#include "app/folders.h"
#include "app/run_modes.h"
#include "sysutil/shell_launch.h"
#include "sysutil/system_paths.h"
#include "sysutil/win_handles.h"

namespace tandu {

const wchar_t* const ClientFileName = L"Tandu.exe";
const wchar_t* const ClientWindowClass = L"fMain";

namespace {

// The path as the command interpreter reads it: the OEM code page. A path with a character that
// code page lacks would name another file, so it is given by its 8.3 name instead (plain ASCII)
// when the system has one.
std::string OemPathForBatch(const std::wstring& path) {
  bool lossy = false;
  std::string oem = ToOemCodePage(path, &lossy);
  if (lossy) {
    const std::wstring shortName = ShortPathName(path);
    if (!shortName.empty()) oem = ToOemCodePage(shortName);
  }
  return oem;
}

std::wstring BaseNameWithoutExtension(const std::wstring& path) {
  const std::wstring name = FileNamePart(path);
  return name.substr(0, name.size() - FileExtension(name).size());
}

}  // namespace

std::wstring ClientParameters(bool AAsUpdate, bool ANoRestart, const std::wstring& languageArgument) {
  std::wstring params = AAsUpdate ? L"-update" : L"-install";
  if (ANoRestart) params += L" -norestart";
  if (!AAsUpdate && !languageArgument.empty()) params += L" " + languageArgument;
  return params;
}

void LaunchClient(bool AAsUpdate, bool ANoRestart) {
  const std::wstring params = ClientParameters(AAsUpdate, ANoRestart, LanguageArgument);
  const std::wstring file = IncludeTrailingDelimiter(InstallDir) + ClientFileName;
  if (IsVistaOrLater()) {
    LaunchThroughBatchFile(file, params);
  } else {
    ExecuteFile(file, params, SW_SHOWNORMAL);
  }
}

std::wstring WriteLaunchBatchFile(const std::wstring& AFileName, const std::wstring& AParams) {
  const std::wstring tempPath = IncludeTrailingDelimiter(GetTempPathDir());
  const std::wstring base = tempPath + BaseNameWithoutExtension(AFileName) + L"-tmp-";
  const std::string firstLine = "\"" + OemPathForBatch(AFileName) + "\" " + ToOemCodePage(AParams) + "\r\n";

  for (int counter = 1; counter < 100000; ++counter) {
    const std::wstring batPath = base + std::to_wstring(counter) + L".bat";
    if (FileExists(batPath)) continue;
    // CREATE_NEW: never write through a file (or link) that appeared in the meantime.
    win::Handle file(
        CreateFileW(batPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      throw std::runtime_error("cannot create the launch batch file");
    }
    const std::string content = firstLine + "del \"" + OemPathForBatch(batPath) + "\"\r\n";
    DWORD written = 0;
    if (!WriteFile(file.Get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr) ||
        written != content.size()) {
      throw std::runtime_error("cannot write the launch batch file");
    }
    return batPath;
  }
  throw std::runtime_error("no free name for the launch batch file");
}

void LaunchThroughBatchFile(const std::wstring& AFileName, const std::wstring& AParams) {
  const std::wstring batPath = WriteLaunchBatchFile(AFileName, AParams);
  // The interpreter by its full path: a "cmd.exe" next to the setup or on the search path must
  // not run in its place.
  const std::wstring cmd = IncludeTrailingDelimiter(GetSystemDir()) + L"cmd.exe";
  ShellExecuteProgram(cmd, L"/c \"" + batPath + L"\"", FolderPart(batPath), SW_HIDE);
}

}  // namespace tandu
