#include "core/product.h"

namespace tandu {

const wchar_t* const ProgName = L"Tandu";
const wchar_t* const ClientFileName = L"Tandu.exe";
const wchar_t* const ClientWindowClass = L"fMain";
const wchar_t* const ProductKey = L"Software\\Tandu";
const wchar_t* const UninstallEntryKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tandu";
const wchar_t* const SetupTransactionValue = L"SetupTransaction";
const wchar_t* const SourceTag = L"Lumo";

}  // namespace tandu
