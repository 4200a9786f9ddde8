// Every window message of our own, in one place.
#pragma once

#include <windows.h>

namespace tandu {

// From the install worker to the wizard's main window.
constexpr UINT WM_CHANGEPAGE = WM_USER + 401;  // 1425: move on; WParam 1, LParam the restart flag
constexpr UINT WM_SETRESULT = WM_USER + 402;   // 1426: WParam OK; LParam low word no-Explorer-restart,
                                               //       high word updating

// To the main thread's hand-over window: run the call whose address is in LParam.
constexpr UINT WM_MAINTHREADCALL = WM_APP + 1;

}  // namespace tandu
