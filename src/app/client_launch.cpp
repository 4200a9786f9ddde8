#include "app/client_launch.h"

#include <windows.h>

#include <cstring>

#include "core/client.h"
#include "core/folders.h"
#include "app/run_modes.h"
#include "core/product.h"
#include "sysutil/code_pages.h"
#include "sysutil/failure.h"
#include "sysutil/file_paths.h"
#include "sysutil/shell_launch.h"
#include "sysutil/system_paths.h"
#include "sysutil/win_handles.h"
#include "sysutil/windows_version.h"

namespace tandu {

namespace {

// Whether text can stand between the quotes of a batch file line: no line break or other
// control character, none of the given characters.
bool Quotable(const std::string& text, const char* forbidden) {
  for (char ch : text) {
    if (static_cast<unsigned char>(ch) < 0x20 || std::strchr(forbidden, ch)) return false;
  }
  return true;
}

// The path as the command interpreter reads it (the OEM code page) between quotes: the path
// itself when it reads back exactly as written and holds no quote; else its 8.3 name when that
// holds none of the interpreter's special characters either. Empty when neither does: the
// interpreter would read another path, or a command.
std::string OemPathForBatch(const std::wstring& path) {
  bool inexact = false;
  const std::string oem = ToOemCodePage(path, &inexact);
  if (!inexact && Quotable(oem, "\"")) return oem;
  const std::wstring shortName = ShortPathName(path);
  if (shortName.empty()) return {};
  const std::string shortOem = ToOemCodePage(shortName, &inexact);
  if (!inexact && Quotable(shortOem, "\"%&|<>^()")) return shortOem;
  return {};
}

// The interpreter expands %...% in a batch file's lines; a doubled % stands for itself.
std::string EscapePercent(const std::string& text) {
  std::string out;
  for (char ch : text) {
    out += ch;
    if (ch == '%') out += '%';
  }
  return out;
}

// A path as one argument of a batch file line: quoted, % escaped. Empty when the path has no
// form the interpreter reads as written.
std::string BatchQuoted(const std::wstring& path) {
  const std::string oem = OemPathForBatch(path);
  return oem.empty() ? std::string() : "\"" + EscapePercent(oem) + "\"";
}

std::wstring BaseNameWithoutExtension(const std::wstring& path) {
  const std::wstring name = FileNamePart(path);
  return name.substr(0, name.size() - FileExtension(name).size());
}

}  // namespace

std::wstring ClientParameters(bool asUpdate, bool noRestart, const std::wstring& languageArgument) {
  std::wstring params = asUpdate ? L"-update" : L"-install";
  if (noRestart) params += L" -norestart";
  if (!asUpdate && !languageArgument.empty()) params += L" " + languageArgument;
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

std::wstring WriteLaunchBatchFile(const std::wstring& fileName, const std::wstring& parameters) {
  // Under the system's temporary folder: the user can neither rename the batch file's folder
  // nor delete it there, before or while the elevated interpreter reads it.
  const std::wstring tempPath = GetSystemTempDir();
  const std::wstring base = BaseNameWithoutExtension(fileName) + L"-tmp-";
  // "start" lets the client run on its own: the batch file and the interpreter end at once
  // instead of waiting for the client. The empty title keeps the quoted path the program's name;
  // the client works in its own folder.
  const std::string folderArg = BatchQuoted(ExcludeTrailingDelimiter(FolderPart(fileName)));
  const std::string fileArg = BatchQuoted(fileName);
  bool inexact = false;
  const std::string params = ToOemCodePage(parameters, &inexact);
  if (folderArg.empty() || fileArg.empty() || inexact) return {};
  const std::string firstLine = "start \"\" /D " + folderArg + " " + fileArg + " " + EscapePercent(params) + "\r\n";

  for (int counter = 1; counter < 100000; ++counter) {
    const std::wstring name = base + std::to_wstring(counter);
    const std::wstring folder = tempPath + name;
    // A fresh folder that only administrators can change: the elevated interpreter reads the
    // batch file line by line, so no process of the user may rewrite it in the meantime. A name
    // that is taken (by anyone, as file or folder) is not used.
    if (!CreateAdminOnlyDirectory(folder)) {
      if (PathExists(folder)) continue;
      throw Failure("cannot create the launch batch file's folder");
    }
    const std::wstring batPath = folder + L"\\" + name + L".bat";
    win::Handle file = win::OpenFileHandle(batPath, GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
    const auto discard = [&] {
      file.Reset();
      DeleteFileW(batPath.c_str());
      RemoveDirectoryW(folder.c_str());
    };
    const std::string batArg = BatchQuoted(batPath);
    if (batArg.empty()) {
      discard();
      return {};
    }
    const std::string content = firstLine + "del " + batArg + "\r\n";
    DWORD written = 0;
    if (!file || !WriteFile(file.Get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr) ||
        written != content.size()) {
      discard();
      throw Failure("cannot write the launch batch file");
    }
    return batPath;
  }
  throw Failure("no free name for the launch batch file");
}

std::wstring LaunchCommandParameters(const std::wstring& batchPath) {
  // /d: no AutoRun command from the registry (HKCU's is the user's); /v:off: "!" stays itself
  // whatever the user's DelayedExpansion says. The interpreter reads the batch file in its
  // console's code page, which a new console takes from the user's settings (HKCU\Console):
  // chcp, by its full path, sets the page the batch file was checked in; this line itself is read
  // as written. "call" returns to this line after the batch file has deleted itself and the
  // interpreter has let go of it; then the emptied folder goes too ("rd" never removes a folder
  // with content). /s: the outer quotes are the command line's own, the rest is kept as written.
  const std::wstring chcp = IncludeTrailingDelimiter(GetSystemDir()) + L"chcp.com";
  return L"/d /v:off /s /c \"\"" + chcp + L"\" " + std::to_wstring(OemCodePage()) + L" >nul & call \"" + batchPath +
         L"\" & rd \"" + ExcludeTrailingDelimiter(FolderPart(batchPath)) + L"\"\"";
}

void LaunchThroughBatchFile(const std::wstring& AFileName, const std::wstring& AParams) {
  const std::wstring batPath = WriteLaunchBatchFile(AFileName, AParams);
  if (batPath.empty()) {
    // No interpreter then: the shell starts the client itself in its own folder. As through
    // "start", nothing waits for the client and it inherits no handle of the setup's.
    ExecuteFile(AFileName, AParams, SW_SHOWNORMAL);
    return;
  }
  // The interpreter by its full path: a "cmd.exe" next to the setup or on the search path must
  // not run in its place. It works in the system's temporary folder, outside the folder it removes.
  const std::wstring cmd = IncludeTrailingDelimiter(GetSystemDir()) + L"cmd.exe";
  ShellExecuteProgram(cmd, LaunchCommandParameters(batPath), GetSystemTempDir(), SW_HIDE);
}

}  // namespace tandu
