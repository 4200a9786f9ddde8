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

void WaitPumping(DWORD ms) {
  const DWORD start = ::GetTickCount();  // unsigned differences survive the 49-day wrap
  for (;;) {
    bool running = ProcessMessages();
    DWORD elapsed = ::GetTickCount() - start;
    if (elapsed >= ms) return;
    // Sleep until the next message instead of spinning; a pending WM_QUIT would wake at once.
    if (running) {
      ::MsgWaitForMultipleObjectsEx(0, nullptr, ms - elapsed, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    } else {
      ::Sleep(std::min<DWORD>(ms - elapsed, 50));
    }
  }
}

}  // namespace tandu
