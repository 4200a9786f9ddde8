// The wizard run: the main window asks for the language when it is created and, unless that was
// cancelled, walks through its pages until it closes.
#include "app/startup_windows.h"

#include "app/finish_step.h"
#include "app/run_modes.h"
#include "wizard/main_form.h"

namespace tandu {

void RunWizard() {
  TFormMain form(WizardCallbacks{[](TLang lang) { SetLanguageArgument(true, lang, false); }, FinishInstallation,
                                 [] { CancelInstallation(); }});
  if (form.ShowMainForm()) form.Run();
}

}  // namespace tandu
