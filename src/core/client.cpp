#include "core/client.h"

namespace tandu {

const wchar_t* const ClientFileName = L"Tandu.exe";
const wchar_t* const ClientWindowClass = L"fMain";

bool LaunchNoRestart = false;
bool LaunchAsUpdate = false;

}  // namespace tandu
