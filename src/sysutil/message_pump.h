// Processing pending window messages of the calling thread, for waits that must keep the
// main thread's windows and hand-over calls alive.
#pragma once

#include <windows.h>

namespace tandu {

// Dispatches every message waiting for the calling thread. Returns false when a WM_QUIT was
// seen (it is posted again so the outer loop still ends): the application is terminating.
bool ProcessMessages();

// True once ProcessMessages has seen WM_QUIT on any thread.
bool ApplicationTerminating();

// Processes the calling thread's messages until ms milliseconds have passed (sleeping while
// there are none).
void WaitPumping(DWORD ms);

}  // namespace tandu
