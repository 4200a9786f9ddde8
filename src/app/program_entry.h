// The program's three paths: relaunch elevated, silent update, wizard.
#pragma once

#include <string>
#include <vector>

namespace tandu {

// The calls the entry makes that a test must be able to replace: Wine always runs its programs
// as an administrator, so the paths of a user without the rights cannot be shown otherwise.
struct EntryCalls {
  bool (*isUserAdmin)();
  bool (*relaunchElevated)(const std::wstring& exePath, const std::wstring& params, int showCmd);
  void (*showInformation)(const std::wstring& caption, const std::wstring& text, int maxSeconds);
  // Creates the main window and runs the message loop until it closes.
  void (*runWizard)();
  // Removes the setup's own temporary folder with what is left in it (scheduling what cannot go
  // now). Called on every way out once the folder was made; none: the folder stays.
  void (*removeTempDir)(const std::wstring& dir) = nullptr;
};

// Shown when the setup's own temporary folder cannot be made.
extern const wchar_t* const TempDirErrorText;

// The services of the real program.
EntryCalls SystemEntryServices();

// Runs the program for the given arguments (without the program path). Always answers 0, the
// process's exit code: an exception that reaches it ends the run quietly.
int RunProgram(const std::vector<std::wstring>& args, const EntryCalls& services);

}  // namespace tandu
