#include "app/run_modes.h"

#include <windows.h>

#include "core/client.h"
#include "core/folders.h"
#include "core/product.h"
#include "i18n/language_selection.h"
#include "sysutil/close_application.h"
#include "sysutil/file_paths.h"
#include "sysutil/folder_security.h"
#include "sysutil/registry.h"
#include "sysutil/safe_format.h"

namespace tandu {

std::wstring LanguageArgument = L"-lng%s";

bool PrepareSilentRun() {
  if (!SilentMode) return true;
  // The recorded folder is trusted no more than a chosen one: it must pass the location page's
  // checks before anything is changed (the client is not even closed).
  if (PrevInstallDir.empty() || CheckInstallFolder(PrevInstallDir) != FolderRefusal::kNone) return false;
  // The update replaces the recorded installation where it is.
  InstallDir = IncludeTrailingDelimiter(PrevInstallDir);
  if (!CloseApplication(ClientWindowClass, ClientImagePaths())) return false;
  PublishTranslation(CreateTranslation(LangFromCode(L"En")));
  return true;
}

void SetLanguageArgument(bool AMultiLanguage, TLang ALang, bool ACheckMediaSearch) {
  const std::wstring productKey = ExpandMacros(L"Software\\$PROGNAME$");
  if (AMultiLanguage) {
    // The code replaces the placeholder in the global itself: "En" gives "-lngEn".
    LanguageArgument = SafeFormat(LanguageArgument, {LanguageCodes[ALang]});
    WriteRegString(HKEY_LOCAL_MACHINE, productKey, L"MultiLanguage", L"True");
  } else {
    LanguageArgument.clear();
  }
  if (ACheckMediaSearch) WriteRegString(HKEY_LOCAL_MACHINE, productKey, L"CheckMediaSearch", L"True");
}

}  // namespace tandu
