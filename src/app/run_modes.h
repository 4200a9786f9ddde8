// The run-mode globals and the steps the silent run and the wizard share. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "i18n/languages.h"

namespace tandu {

extern bool SilentMode;                // "/silent" was given
extern bool AdminRelaunch;             // "/admin": this process is the elevated relaunch
extern std::wstring LanguageArgument;  // the client's language argument; "" for none

// The process's arguments without the program path.
std::vector<std::wstring> CommandLineArguments();

// Sets SilentMode and AdminRelaunch from whole, case-insensitive matches of "/silent" and
// "/admin"; anything else is ignored.
void ParseArguments(const std::vector<std::wstring>& args);

// The silent run's pre-check (true at once outside a silent run): an earlier installation is
// recorded, its folder passes CheckInstallFolder (no link on its way, nobody but the
// administrators may change it) and becomes InstallDir, and the running client could be closed;
// then the English translation is published. A recorded folder that fails changes nothing.
bool PrepareSilentRun();

// After the language was chosen: with AMultiLanguage the client gets "-lng<code>" and the product
// key records "MultiLanguage"; without it no language argument. ACheckMediaSearch records
// "CheckMediaSearch".
void SetLanguageArgument(bool AMultiLanguage, TLang ALang, bool ACheckMediaSearch);

}  // namespace tandu
