// The wizard run: the language step comes first; this build's wizard then says that it has no
// pages yet.
#include "app/startup_windows.h"

#include <windows.h>

#include "app/folders.h"
#include "app/run_modes.h"
#include "i18n/language_dialog.h"
#include "i18n/language_selection.h"
#include "i18n/translation.h"
#include "sysutil/registry.h"

namespace tandu {

namespace {

// The language step: false when the user cancelled (the wizard is then not shown).
bool ChooseLanguage(const std::wstring& caption) {
  LoadLanguageCaptions(true);
  TLang lang = GetSystemLang();
  if (!SelectLanguage(caption, L"Select language:", lang)) return false;
  std::unique_ptr<TPTranslation> table = CreateTranslation(lang);
  const std::wstring language = table->Language();
  PublishTranslation(std::move(table));
  WriteRegString(HKEY_LOCAL_MACHINE, ProductKey, L"Install_Lang", language);
  SetLanguageArgument(true, lang, false);
  return true;
}

}  // namespace

void RunWizard() {
  if (!ChooseLanguage(kApplicationTitle)) return;
  ShowInformation(kApplicationTitle, L"This build of the Tandu setup has no wizard yet; run it with /silent to update.",
                  -1);
}

}  // namespace tandu
