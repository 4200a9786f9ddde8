// Starting the installed client after an installation or update.
#pragma once

#include <string>

namespace tandu {

// "-install" or "-update", then "-norestart" when asked, then (installations only) the language
// argument when it is set; separated by single blanks.
std::wstring ClientParameters(bool AAsUpdate, bool ANoRestart, const std::wstring& languageArgument);

// Starts InstallDir + "Tandu.exe" with ClientParameters: on Vista and later through the
// self-deleting batch file, before that directly with a normal window.
void LaunchClient(bool AAsUpdate, bool ANoRestart);

// Writes the two-line batch file that starts AFileName with AParams (through "start", so nothing
// waits for the program) and then deletes itself, as "<name>-tmp-N\<name>-tmp-N.bat" under the
// system's temporary folder: N is the first number whose folder could be made new, writable for
// administrators only. Paths are quoted and a "%" is
// doubled. Returns the batch file's path. Throws std::runtime_error when it cannot be written
// (nothing is left behind then).
std::wstring WriteLaunchBatchFile(const std::wstring& AFileName, const std::wstring& AParams);

// The interpreter's parameters for a batch file written by WriteLaunchBatchFile: run it, then
// remove its (by then empty) folder.
std::wstring LaunchCommandParameters(const std::wstring& ABatchPath);

// Writes the batch file and runs it with the System folder's cmd.exe in a hidden window.
void LaunchThroughBatchFile(const std::wstring& AFileName, const std::wstring& AParams);

}  // namespace tandu
