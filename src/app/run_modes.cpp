#include "app/run_modes.h"

#include <windows.h>

#include "core/client.h"
#include "core/folders.h"
#include "core/product.h"
#include "i18n/language_selection.h"
#include "sysutil/close_application.h"
#include "sysutil/registry.h"
#include "sysutil/safe_format.h"

namespace tandu {

std::wstring LanguageArgument = L"-lng%s";

bool PrepareSilentRun() {
  const bool result = !SilentMode;
  if (SilentMode && !PrevInstallDir.empty() && CloseApplication(ClientWindowClass, ClientImagePaths())) {
    PublishTranslation(CreateTranslation(LangFromCode(L"En")));
    return true;
  }
  return result;
}

void SetLanguageArgument(bool AMultiLanguage, TLang ALang, bool ACheckMediaSearch) {
  const std::wstring productKey = ExpandMacros(L"Software\\$PROGNAME$");
  if (AMultiLanguage) {
    LanguageArgument = SafeFormat(LanguageArgument, {LanguageCodes[ALang]});
    WriteRegString(HKEY_LOCAL_MACHINE, productKey, L"MultiLanguage", L"True");
  } else {
    LanguageArgument.clear();
  }
  if (ACheckMediaSearch) WriteRegString(HKEY_LOCAL_MACHINE, productKey, L"CheckMediaSearch", L"True");
}

}  // namespace tandu
