// The installation statistics report sent by the wizard's finish step.
#pragma once

#include <string>

namespace tandu {

// Reports one installation: the language code, the toolbar value and whether it was an update.
// The report itself is not part of this build yet: the call does nothing and never fails.
void SendInstallStats(const std::wstring& ALangCode, const std::wstring& AToolbar, bool AUpdated);

}  // namespace tandu
