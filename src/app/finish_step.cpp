/*
 * Ends the wizard: finishing sends the statistics report first and then starts the client, while
 * cancelling only answers true.
 */
#include "app/finish_step.h"

#include "app/client_launch.h"
#include "core/client.h"
#include "core/folders.h"
#include "app/install_stats.h"
#include "app/run_modes.h"
#include "i18n/translation.h"
#include "sysutil/failure_boundary.h"

namespace tandu {

bool FinishInstallation() {
  return AtGuardedStep(false, [&]() -> bool {
    const TPTranslation* texts = Translation();
    // English stands in when no translation has been published.
    const TLang lang = texts ? texts->Lang() : lEnglish;
    SendInstallStats(LanguageCodes[lang], L"", !PrevInstallDir.empty());
    if (InstallSucceeded) LaunchClient(LaunchAsUpdate, LaunchNoRestart);
    return true;
  });
}

bool CancelInstallation() { return true; }

}  // namespace tandu
