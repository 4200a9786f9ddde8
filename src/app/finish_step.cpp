#include "app/finish_step.h"

#include "app/client_launch.h"
#include "core/client.h"
#include "core/folders.h"
#include "app/install_stats.h"
#include "app/run_modes.h"
#include "i18n/translation.h"

namespace tandu {

bool FinishInstallation() {
  try {
    const TPTranslation* texts = Translation();
    const TLang lang = texts ? texts->Lang() : lEnglish;
    SendInstallStats(LanguageCodes[lang], L"", !PrevInstallDir.empty());
    if (InstallSucceeded) LaunchClient(LaunchAsUpdate, LaunchNoRestart);
    return true;
  } catch (...) {
    return false;
  }
}

bool CancelInstallation() { return true; }

}  // namespace tandu
