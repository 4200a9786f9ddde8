#include "ui/form.h"

#include <commctrl.h>

#include "sysutil/failure.h"
#include "sysutil/win_handles.h"
#include "ui/controls.h"
#include "ui/skin.h"

namespace tandu::ui {

namespace {

RECT AdjustForDpi(RECT rc, DWORD style, DWORD exStyle, UINT dpi) {
  static const auto adjust = win::Proc<BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT)>(GetModuleHandleW(L"user32.dll"),
                                                                                       "AdjustWindowRectExForDpi");
  if (!adjust || !adjust(&rc, style, FALSE, exStyle, dpi)) AdjustWindowRectEx(&rc, style, FALSE, exStyle);
  return rc;
}

// Windows of this thread that a modal form disables while it is shown.
struct DisabledWindows {
  HWND except;
  std::vector<HWND> windows;
};

BOOL CALLBACK DisableThreadWindow(HWND wnd, LPARAM p) {
  auto* d = reinterpret_cast<DisabledWindows*>(p);
  // Windows that are already disabled are not recorded. When modal forms are nested, the inner one
  // therefore does not enable what the outer one disabled.
  if (wnd != d->except && IsWindowVisible(wnd) && IsWindowEnabled(wnd)) {
    EnableWindow(wnd, FALSE);
    d->windows.push_back(wnd);
  }
  return TRUE;
}

}  // namespace

Form::Form(const std::wstring& caption, int clientWidth, int clientHeight, FormStyle style)
    : style_(style), client_{clientWidth, clientHeight} {
  DWORD ws = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
  if (style.closeButton || style.minimizeBox) ws |= WS_SYSMENU;
  if (style.minimizeBox) ws |= WS_MINIMIZEBOX;
  DWORD ex = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
  if (RightToLeftLayout()) ex |= WS_EX_LAYOUTRTL;
  if (style.topMost) ex |= WS_EX_TOPMOST;
  if (style.taskbarButton) ex |= WS_EX_APPWINDOW;
  RegisterClasses();
  hwnd_ = CreateWindowExW(ex, kFormWindowClass, L"", ws, CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, nullptr, nullptr,
                          GetModuleHandleW(nullptr), nullptr);
  if (!hwnd_) throw Failure("CreateWindowEx failed");
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<Container*>(this)));
  if (!style.closeButton && style.minimizeBox) EnableMenuItem(GetSystemMenu(hwnd_, FALSE), SC_CLOSE, MF_GRAYED);
  scale_ = DpiScale(WindowDpi(hwnd_));
  fonts_ = std::make_unique<FontSet>(scale_.Dpi());
  SetCaption(caption);
  ApplyWindowSize(nullptr);
}

Form::~Form() {
  for (auto& t : timers_) KillTimer(hwnd_, t.first);
  HWND wnd = hwnd_;
  // Clearing the pointer first keeps messages sent during the teardown from reaching a
  // half-destroyed object. It also means OnDestroyed is not called when the destructor itself
  // destroys the window.
  SetWindowLongPtrW(wnd, GWLP_USERDATA, 0);
  controls_.clear();
  // The window may already have been destroyed by other means.
  if (IsWindow(wnd)) DestroyWindow(wnd);
}

void Form::SetCaption(const std::wstring& caption) { SetWindowTextW(hwnd_, caption.c_str()); }

std::wstring Form::Caption() const {
  // The extra character leaves room for the terminating null; the text is then cut to the length
  // actually copied.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd_)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(hwnd_, text.data(), static_cast<int>(text.size()))));
  return text;
}

void Form::SetClientSize(int width, int height) {
  client_ = {width, height};
  ApplyWindowSize(nullptr);
}

// A client size of 400 by 300 units at 144 DPI becomes 600 by 450 pixels, and the frame is added
// around it. From a suggested rectangle only the position is taken, since the size is worked out
// again from client_.
void Form::ApplyWindowSize(const RECT* suggested) {
  RECT rc{0, 0, scale_.Px(client_.cx), scale_.Px(client_.cy)};
  rc = AdjustForDpi(rc, static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_STYLE)),
                    static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_EXSTYLE)), scale_.Dpi());
  if (suggested) {
    SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, rc.right - rc.left, rc.bottom - rc.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    SetWindowPos(hwnd_, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
  }
}

SIZE Form::WindowSize() const {
  RECT rc;
  GetWindowRect(hwnd_, &rc);
  return {scale_.Units(rc.right - rc.left), scale_.Units(rc.bottom - rc.top)};
}

RECT Form::WorkArea() const {
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &mi);
  const RECT& w = mi.rcWork;
  return {scale_.Units(w.left), scale_.Units(w.top), scale_.Units(w.right), scale_.Units(w.bottom)};
}

// Works in pixels throughout, unlike WorkArea, because SetWindowPos takes pixels. On a work area
// 1920 wide starting at 0, a window 600 wide gets x = (1920 - 600) / 2 = 660.
void Form::CenterOnScreen() {
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &mi);
  RECT rc;
  GetWindowRect(hwnd_, &rc);
  const RECT& w = mi.rcWork;
  int x = w.left + ((w.right - w.left) - (rc.right - rc.left)) / 2;
  int y = w.top + ((w.bottom - w.top) - (rc.bottom - rc.top)) / 2;
  SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::CenterOn(HWND owner) {
  RECT o, rc;
  if (!owner || !GetWindowRect(owner, &o)) return CenterOnScreen();
  GetWindowRect(hwnd_, &rc);
  int x = o.left + ((o.right - o.left) - (rc.right - rc.left)) / 2;
  int y = o.top + ((o.bottom - o.top) - (rc.bottom - rc.top)) / 2;
  SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::SetDefaultButton(Button* button) {
  if (default_) default_->SetDefault(false);
  default_ = button;
  if (default_) default_->SetDefault(true);
}

void Form::SetCancelButton(Button* button) { cancel_ = button; }

void Form::Show() {
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
  if (initialFocus_) initialFocus_->Focus();
}

// Blocks in its own message loop until Close sets a result. With an owner only that window is
// disabled; without one, every other visible and enabled top-level window of the thread is.
int Form::ShowModal(HWND owner) {
  modalResult_ = mrNone;
  modal_ = true;
  // Disabling the owner takes the focus from its control: it is given back after the close.
  HWND hadFocus = GetFocus();
  DisabledWindows disabled{hwnd_, {}};
  if (owner) {
    SetWindowLongPtrW(hwnd_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    // An owner that was already disabled is left out of the list and so stays disabled after the
    // close.
    if (IsWindowEnabled(owner)) {
      EnableWindow(owner, FALSE);
      disabled.windows.push_back(owner);
    }
  } else {
    EnumThreadWindows(GetCurrentThreadId(), DisableThreadWindow, reinterpret_cast<LPARAM>(&disabled));
  }
  Show();
  MSG msg;
  while (modalResult_ == mrNone) {
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      // GetMessageW has taken WM_QUIT off the queue, so it is posted again for the outer loop to
      // end too.
      PostQuitMessage(static_cast<int>(msg.wParam));
      modalResult_ = mrCancel;
      break;
    }
    if (PreTranslate(msg) || IsDialogMessageW(hwnd_, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // The owner is enabled again before this window hides, so the activation goes back to it.
  for (HWND w : disabled.windows) EnableWindow(w, TRUE);
  ShowWindow(hwnd_, SW_HIDE);
  modal_ = false;
  if (hadFocus && IsWindow(hadFocus) && IsWindowVisible(hadFocus) && IsWindowEnabled(hadFocus)) SetFocus(hadFocus);
  return modalResult_;
}

void Form::Close(int result) {
  // mrNone is what the modal loop reads as still open, so it cannot serve as a result.
  if (result == mrNone) return;
  modalResult_ = result;
  // A modal form is hidden by ShowModal instead, after the other windows are enabled again.
  if (!modal_) ShowWindow(hwnd_, SW_HIDE);
  PostMessageW(hwnd_, WM_NULL, 0, 0);  // wakes the modal loop
}

void Form::StartTimer(UINT id, UINT intervalMs, std::function<void()> fn) {
  // Starting a running id again replaces both its function and its interval.
  timers_[id] = std::move(fn);
  FormTimerServices.setTimer(hwnd_, id, intervalMs, nullptr);
}

void Form::StopTimer(UINT id) {
  ::KillTimer(hwnd_, id);
  // A WM_TIMER still in the queue then finds no entry and is ignored.
  timers_.erase(id);
}

bool Form::PreTranslate(MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
  // The key goes to the focused control or one of its inner windows (a list's edit part).
  for (HWND w = msg.hwnd; w && w != hwnd_; w = GetParent(w)) {
    Control* found = FindControl(w);
    if (found && found->onKeyDown && found->onKeyDown(static_cast<WORD>(msg.wParam))) {
      // The control took the key: it reaches the control itself, not the dialog keys.
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
      return true;
    }
  }
  return false;
}

void Form::ApplyLayoutDirection() {
  SetMirroredTree(hwnd_, RightToLeftLayout());
  // The children keep their screen places until placed again in the new coordinates.
  Relayout();
  RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

void Form::SaveFocus() {
  HWND focus = GetFocus();
  // Focus outside this form leaves the earlier saved handle in place.
  if (focus && IsChild(hwnd_, focus)) lastFocus_ = focus;
}

bool Form::RestoreFocus() {
  HWND target = lastFocus_;
  auto usable = [this](HWND w) {
    return w && IsWindow(w) && IsChild(hwnd_, w) && IsWindowVisible(w) && IsWindowEnabled(w);
  };
  if (!usable(target)) target = initialFocus_ ? initialFocus_->Handle() : nullptr;
  if (!usable(target)) target = GetNextDlgTabItem(hwnd_, nullptr, FALSE);
  if (!usable(target)) return false;
  SetFocus(target);
  return true;
}

void Form::ApplyDpi(UINT dpi) {
  scale_ = DpiScale(dpi);
  // The old font set goes away here, so its HFONTs must not be kept past a DPI change; Relayout
  // lets the controls take up the new DPI.
  fonts_ = std::make_unique<FontSet>(dpi);
  Relayout();
}

LRESULT Form::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      if (lp == 0 || !ControlByHandle(reinterpret_cast<HWND>(lp))) {
        // Enter and Escape press their buttons without moving the focus there, so a question
        // they open gives the focus back where it was.
        if (LOWORD(wp) == IDCANCEL) {
          if (style_.closeButton && cancel_ && cancel_->Enabled())
            static_cast<Control*>(cancel_)->OnCommand(BN_CLICKED);
          return 0;
        }
        if (LOWORD(wp) == IDOK) {
          if (default_ && default_->Enabled() && default_->Visible())
            static_cast<Control*>(default_)->OnCommand(BN_CLICKED);
          return 0;
        }
      }
      break;
    case DM_GETDEFID:
      if (default_ && default_->Visible()) return MAKELRESULT(default_->Id(), DC_HASDEFID);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wp) == WA_INACTIVE) {
        SaveFocus();
      } else if (!HIWORD(wp) && IsWindowVisible(hwnd_) && RestoreFocus()) {
        return 0;  // the system would focus the form itself
      }
      break;
    case WM_SETFOCUS: {
      // The form itself got the focus from another window: hand it to its control. (When a
      // control of its own gave it up, hidden or disabled, the code that did so places it.)
      HWND from = reinterpret_cast<HWND>(wp);
      if (!(from && IsChild(hwnd_, from)) && IsWindowVisible(hwnd_) && !IsIconic(hwnd_) && RestoreFocus()) return 0;
      break;
    }
    case WM_SYSCOMMAND:
      // Minimising takes the focus away before the form hears of its deactivation.
      if ((wp & 0xFFF0) == SC_MINIMIZE) SaveFocus();
      break;
    case WM_SIZE:
      // Restored from the taskbar: activation came while the form was still minimised.
      if (wp == SIZE_RESTORED && GetActiveWindow() == hwnd_ && (!GetFocus() || GetFocus() == hwnd_)) RestoreFocus();
      break;
    case WM_CLOSE:
      if (style_.closeButton && (!onCloseQuery || onCloseQuery())) Close(mrCancel);
      return 0;
    case WM_TIMER: {
      auto it = timers_.find(static_cast<UINT>(wp));
      if (it != timers_.end()) {
        auto fn = it->second;  // the handler may stop its own timer
        fn();
      }
      return 0;
    }
    case WM_DPICHANGED: {
      ApplyDpi(HIWORD(wp));
      ApplyWindowSize(reinterpret_cast<const RECT*>(lp));
      return 0;
    }
    case WM_SETTINGCHANGE:
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED:
      RefreshSkin();
      RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
      break;
    case WM_DESTROY:
      if (onDestroyed) onDestroyed();
      break;
    default: break;
  }
  return Container::HandleMessage(msg, wp, lp);
}

// StartTimer calls the system through this table, so the function that sets timers can be
// replaced.
FormTimerCalls FormTimerServices{::SetTimer};

}  // namespace tandu::ui
