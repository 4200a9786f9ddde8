// Starting the installed client after an installation or update.
#pragma once

#include <string>

namespace tandu {

// "-install" or "-update", then "-norestart" when asked, then (installations only) the language
// argument when it is set; separated by single blanks.
std::wstring ClientParameters(bool asUpdate, bool noRestart, const std::wstring& languageArgument);

// Starts InstallDir + "Tandu.exe" with ClientParameters: on Vista and later through the
// self-deleting batch file, before that directly with a normal window.
void LaunchClient(bool AAsUpdate, bool ANoRestart);

// Writes the two-line batch file that starts `fileName` with `parameters` (through "start", so
// nothing waits for the program) and then deletes itself, as "<name>-tmp-N\<name>-tmp-N.bat" under
// the system's temporary folder: N is the first number whose folder could be made new, writable for
// administrators only. Paths are quoted and a "%" is doubled; a path that the interpreter would not
// read back as written (a character the OEM code page lacks, a quote) is given by its 8.3 name, and
// only when that holds none of "%&|<>^(). Returns the batch file's path, or an empty string
// (nothing written) when a path has no such form or the parameters do not convert exactly. Throws
// Failure when it cannot be written (nothing is left behind then).
std::wstring WriteLaunchBatchFile(const std::wstring& fileName, const std::wstring& parameters);

// The interpreter's parameters for a batch file written by WriteLaunchBatchFile: none of the
// user's settings (no AutoRun command, no delayed expansion of "!"), the console switched to the
// OEM code page the batch file was written in (a console takes the user's code page), then the
// batch file run and its (by then empty) folder removed.
std::wstring LaunchCommandParameters(const std::wstring& batchPath);

// Writes the batch file and runs it with the System folder's cmd.exe in a hidden window. Where
// no batch file can be written safely, the shell starts AFileName directly in its own folder.
void LaunchThroughBatchFile(const std::wstring& AFileName, const std::wstring& AParams);

}  // namespace tandu
