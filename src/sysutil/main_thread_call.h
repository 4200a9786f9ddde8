// Running a step on the main thread and waiting for it: how worker threads touch the windows.
//
// InitMainThreadCalls() is called once on the main thread before any worker starts; it makes
// that thread the one that runs handed-over calls. The main thread must keep processing its
// messages (a message loop, or ProcessMessages while it waits) for handed-over calls to run.
#pragma once

#include <functional>

namespace tandu {

void InitMainThreadCalls();

// True on the thread that called InitMainThreadCalls.
bool IsMainThread();

// Runs fn on the main thread and returns when it has run. On the main thread itself fn runs at
// once. An exception fn raises is carried back and raised again in the calling thread.
// Without InitMainThreadCalls, or when the main thread is gone, fn runs on the calling thread.
void RunOnMainThread(const std::function<void()>& fn);

}  // namespace tandu
