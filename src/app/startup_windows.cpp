// Until the skinned message dialog and the wizard exist, the information dialog is the system's
// message box and the wizard run says that this build has no wizard.
#include "app/startup_windows.h"

#include <windows.h>

namespace tandu {

void ShowInformation(const std::wstring& caption, const std::wstring& text, int /*maxSeconds*/) {
  MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
}

void RunWizard() {
  MessageBoxW(nullptr, L"This build of the Tandu setup has no wizard yet; run it with /silent to update.",
              L"Tandu setup", MB_OK | MB_ICONINFORMATION);
}

}  // namespace tandu
