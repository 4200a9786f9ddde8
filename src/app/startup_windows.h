// The windows the program entry opens: the information dialog and the wizard run.
#pragma once

#include <string>

namespace tandu {

// Shows an information dialog; maxSeconds -1 means no time limit.
void ShowInformation(const std::wstring& caption, const std::wstring& text, int maxSeconds);

// Creates the wizard's main window and runs the message loop until it closes.
void RunWizard();

}  // namespace tandu
