// Processing pending window messages of the calling thread, for waits that must keep the
// main thread's windows and hand-over calls alive.
#pragma once

#include <windows.h>

#include <functional>

namespace tandu {

// Dispatches every message waiting for the calling thread. Returns false when a WM_QUIT was
// seen (it is posted again so the outer loop still ends): the application is terminating.
bool ProcessMessages();

// True once ProcessMessages has seen WM_QUIT on any thread.
bool ApplicationTerminating();

enum class WaitEnd { Signalled, Done, TimedOut, Quit, Failed };

struct WaitOptions {
  bool pumpMessages = true;    // false: a plain wait (a thread with no windows to serve)
  bool stopOnQuit = true;      // false: WM_QUIT is left for the outer loop and the wait goes on
  std::function<bool()> done;  // when set, asked after each batch of messages: true ends the wait
};

// The one wait that keeps the calling thread's windows and hand-over calls served: until AObject
// is signalled (null: no object), done() answers true, AMs pass (INFINITE: no limit) or, with
// stopOnQuit, WM_QUIT is met (it is posted again for the outer loop).
WaitEnd WaitPumping(HANDLE AObject, DWORD AMs, const WaitOptions& AOptions = {});

// Waits AMs, serving messages all the while (after WM_QUIT only sleeping out the time).
void WaitPumping(DWORD AMs);

}  // namespace tandu
