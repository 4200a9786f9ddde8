// The product's names and keys, in one place: what the setup installs, under which name, and
// where it records it. Constants; any thread.
#pragma once

namespace tandu {

extern const wchar_t* const ProgName;           // "Tandu": the product, $PROGNAME$, the windows' title
extern const wchar_t* const ClientFileName;     // "Tandu.exe" in InstallDir
extern const wchar_t* const ClientWindowClass;  // "fMain"

// The product key, relative to HKEY_LOCAL_MACHINE.
extern const wchar_t* const ProductKey;  // "Software\Tandu"
// The product's entry among the installed programs, relative to HKEY_LOCAL_MACHINE.
extern const wchar_t* const UninstallEntryKey;  // "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tandu"
// The value of ProductKey that names the installation folder of a setup run whose transaction
// has not ended (written before its first change, removed after its last).
extern const wchar_t* const SetupTransactionValue;  // "SetupTransaction"

// The program's source tag: the product key's value "Source" and the start of the build tag
// that the statistics report sends.
extern const wchar_t* const SourceTag;  // "Lumo"

}  // namespace tandu
