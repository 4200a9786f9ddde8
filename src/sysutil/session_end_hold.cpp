#include "sysutil/session_end_hold.h"

namespace tandu {

namespace {

const wchar_t kWindowClass[] = L"TanduSessionEndHold";

LRESULT CALLBACK HoldWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The session may not end now; Windows shows the reason and lets the user decide.
  if (msg == WM_QUERYENDSESSION) return FALSE;
  return ::DefWindowProcW(hwnd, msg, wp, lp);
}

bool RegisterHoldClass() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = HoldWindowProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = kWindowClass;
  return ::RegisterClassExW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

bool SessionEndHold::Hold(const std::wstring& reason) {
  if (!window_) {
    if (!RegisterHoldClass()) return false;
    // Top-level (a message-only window is not asked about the session's end), never shown.
    window_ = ::CreateWindowExW(WS_EX_TOOLWINDOW, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                ::GetModuleHandleW(nullptr), nullptr);
    if (!window_) return false;
  }
  ::ShutdownBlockReasonCreate(window_, reason.c_str());
  return true;
}

void SessionEndHold::Release() {
  if (!window_) return;
  ::ShutdownBlockReasonDestroy(window_);
  ::DestroyWindow(window_);
  window_ = nullptr;
}

}  // namespace tandu
