// The calling thread's message pump for waits, and the process-wide "terminating" mark set when
// a pump meets WM_QUIT.
#include "sysutil/message_pump.h"

#include <windows.h>

#include <algorithm>
#include <atomic>

namespace tandu {
namespace {

std::atomic<bool> g_terminating{false};

}  // namespace

bool ProcessMessages() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      g_terminating = true;
      ::PostQuitMessage(static_cast<int>(msg.wParam));  // the outer loop must still see it
      return false;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  return true;
}

bool ApplicationTerminating() { return g_terminating; }

WaitEnd WaitPumping(HANDLE AObject, DWORD AMs, const WaitOptions& AOptions) {
  const DWORD start = ::GetTickCount();  // unsigned differences survive the 49-day wrap
  const DWORD count = AObject ? 1 : 0;
  for (;;) {
    DWORD left = INFINITE;
    if (AMs != INFINITE) {
      const DWORD elapsed = ::GetTickCount() - start;
      left = elapsed >= AMs ? 0 : AMs - elapsed;
    }
    const DWORD r = ::MsgWaitForMultipleObjectsEx(count, AObject ? &AObject : nullptr, left,
                                                  AOptions.pumpMessages ? QS_ALLINPUT : 0,
                                                  AOptions.stopOnQuit ? MWMO_INPUTAVAILABLE : 0);
    if (count && r == WAIT_OBJECT_0) return WaitEnd::Signalled;
    if (r == WAIT_TIMEOUT) return WaitEnd::TimedOut;
    if (r != WAIT_OBJECT_0 + count) return WaitEnd::Failed;
    if (!ProcessMessages() && AOptions.stopOnQuit) return WaitEnd::Quit;
    if (AOptions.done && AOptions.done()) return WaitEnd::Done;
    // Input that stays (a WM_QUIT left for the outer loop) must not keep the wait from its end.
    if (AMs != INFINITE && ::GetTickCount() - start >= AMs) return WaitEnd::TimedOut;
  }
}

void WaitPumping(DWORD AMs) {
  const DWORD start = ::GetTickCount();
  if (WaitPumping(nullptr, AMs) != WaitEnd::Quit) return;
  for (DWORD elapsed = ::GetTickCount() - start; elapsed < AMs; elapsed = ::GetTickCount() - start) {
    ProcessMessages();
    ::Sleep(std::min<DWORD>(AMs - elapsed, 50));
  }
}

}  // namespace tandu
