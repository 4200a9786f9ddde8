#include "sysutil/main_thread_call.h"

#include <windows.h>

#include <atomic>
#include <exception>

#include "sysutil/failure_boundary.h"

namespace tandu {

namespace {

// To the hand-over window: run the call whose address is in LParam.
constexpr UINT WM_MAINTHREADCALL = WM_APP + 1;

std::atomic<HWND> g_window{nullptr};
std::atomic<DWORD> g_mainThreadId{0};

struct PendingCall {
  const std::function<void()>* fn;
  std::exception_ptr error;
};

LRESULT CALLBACK HandOverProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_MAINTHREADCALL) {
    auto* call = reinterpret_cast<PendingCall*>(lp);
    call->error = CarriedToCaller(*call->fn);
    return 1;
  }
  return DefWindowProcW(wnd, msg, wp, lp);
}

}  // namespace

void InitMainThreadCalls() {
  if (g_window.load()) return;
  WNDCLASSW wc{};
  wc.lpfnWndProc = HandOverProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"TanduMainThreadCall";
  RegisterClassW(&wc);
  HWND wnd = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  g_mainThreadId.store(GetCurrentThreadId());
  g_window.store(wnd);
}

bool IsMainThread() { return GetCurrentThreadId() == g_mainThreadId.load(); }

void RunOnMainThread(const std::function<void()>& fn) {
  HWND wnd = g_window.load();
  if (!wnd || IsMainThread()) {
    fn();
    return;
  }
  PendingCall call{&fn, nullptr};
  // SendMessage blocks until the main thread has run the call inside its message processing.
  if (!SendMessageW(wnd, WM_MAINTHREADCALL, 0, reinterpret_cast<LPARAM>(&call))) {
    fn();  // the window is gone: nobody else touches the windows any more
    return;
  }
  if (call.error) std::rethrow_exception(call.error);
}

}  // namespace tandu
