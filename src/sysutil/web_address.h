// Opening a web page in the user's browser.
#pragma once

#include <windows.h>

#include <string>

namespace tandu {

// Asks the shell to "open" AAddress (normal window, AOwner as owner of any message the shell
// shows). Only "https://" and "http://" addresses are handed over, so a text that names a file
// or program is never run. True when the shell accepted it.
bool OpenWebAddress(HWND AOwner, const std::wstring& AAddress);

}  // namespace tandu
