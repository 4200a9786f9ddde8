// Starting programs through the shell.
#pragma once

#include <windows.h>

#include <string>

namespace tandu {

// Shell-executes AFileName with the default verb, AParams and its own folder as working folder.
// True when the shell's result is above 32.
bool ExecuteFile(const std::wstring& AFileName, const std::wstring& AParams, int AShowCmd);

// Shell-executes a program with no verb in the given folder; the result is not reported.
void ShellExecuteProgram(const std::wstring& program, const std::wstring& params, const std::wstring& dir, int showCmd);

// Asks the shell to open an http or https address (the user's browser), owned by `owner`. Any
// other address is refused; the shell's answer is not reported.
void OpenInBrowser(const std::wstring& address, HWND owner);

}  // namespace tandu
