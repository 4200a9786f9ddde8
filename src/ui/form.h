// A Form: a top-level window built from code, shown modally (ShowModal, with its own message
// loop) or not (Show). It is the Container of its controls (container.h, controls.h).
//
// Positions and sizes are given in 96-DPI units everywhere; the form scales them for its DPI
// (DpiScale) and lays itself out again when the DPI changes. All of it runs on the thread that
// created the form (the main thread); nothing here is thread-safe.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ui/container.h"
#include "ui/layout_direction.h"

namespace tandu::ui {

class Button;

struct FormStyle {
  bool closeButton = true;  // system menu with the close box; Escape and WM_CLOSE cancel
  bool topMost = true;
  bool minimizeBox = false;
  bool taskbarButton = true;  // an unowned form appears on the taskbar
};

class Form : public Container {
 public:
  // clientWidth and clientHeight in 96-DPI units. The window exists, hidden, from here on.
  Form(const std::wstring& caption, int clientWidth, int clientHeight, FormStyle style = {});
  ~Form() override;

  HWND Handle() const override { return hwnd_; }
  Form& OwnerForm() override { return *this; }
  const DpiScale& Scale() const override { return scale_; }
  FontSet& Fonts() override { return *fonts_; }
  void CloseOwnerForm(int result) override { Close(result); }

  void SetCaption(const std::wstring& caption);
  std::wstring Caption() const;
  void SetClientSize(int width, int height);
  SIZE ClientSize() const { return client_; }
  // Outer window size in 96-DPI units (frame and caption included).
  SIZE WindowSize() const;
  // The work area of the form's monitor in 96-DPI units.
  RECT WorkArea() const;
  void CenterOnScreen();
  void CenterOn(HWND owner);

  // Enter presses the default button (or the focused push button); Escape presses the cancel
  // button, and only when the form has a close button.
  void SetDefaultButton(Button* button);
  Button* DefaultButton() const { return default_; }
  void SetCancelButton(Button* button);
  // The control that gets the focus when the form is shown.
  void SetInitialFocus(Control* control) { initialFocus_ = control; }

  // Shows the form modally: the owner (or, with none, every other window of the thread) is
  // disabled until the form closes. Returns the modal result; WM_QUIT ends it with mrCancel and
  // is posted again.
  int ShowModal(HWND owner = nullptr);
  // Shows it modelessly; the caller runs a message loop that passes keys through PreTranslate.
  void Show();
  // Ends a modal showing with result (mrNone does nothing).
  void Close(int result);
  int ModalResult() const { return modalResult_; }
  // Asked before the form closes by the close box or Escape-less WM_CLOSE; false keeps it open.
  std::function<bool()> onCloseQuery;
  // Called when a modeless form's window is destroyed.
  std::function<void()> onDestroyed;

  // A timer of the form; fn runs on every tick. Ids are the caller's.
  void StartTimer(UINT id, UINT intervalMs, std::function<void()> fn);
  void StopTimer(UINT id);

  // Messages the form's loop sees first: a control's key handler may take them.
  bool PreTranslate(MSG& msg);

  // Lays the form out again in the direction RightToLeftLayout() gives now: the form and every
  // window inside it mirrored (or not), the controls placed again and repainted. For a form
  // created before the direction was known; forms created later take it at creation.
  void ApplyLayoutDirection();

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void ApplyDpi(UINT dpi);
  void ApplyWindowSize(const RECT* suggested);
  // The control that had the focus when the form was last left (another window activated, the
  // form minimised), given back when it is active again; else the initial or first Tab stop.
  void SaveFocus();
  bool RestoreFocus();

  HWND hwnd_ = nullptr;
  DpiScale scale_;
  std::unique_ptr<FontSet> fonts_;
  FormStyle style_;
  SIZE client_;
  Button* default_ = nullptr;
  Button* cancel_ = nullptr;
  Control* initialFocus_ = nullptr;
  HWND lastFocus_ = nullptr;
  int modalResult_ = mrNone;
  bool modal_ = false;
  std::map<UINT, std::function<void()>> timers_;
};

// The system call a form's timers make. Tests replace it (test::SavedGlobals restores it) with one
// that arms nothing, and drive the ticks themselves with WM_TIMER messages carrying the timer's id.
struct FormTimerCalls {
  UINT_PTR(WINAPI* setTimer)(HWND wnd, UINT_PTR id, UINT intervalMs, TIMERPROC proc);
};
extern FormTimerCalls FormTimerServices;

}  // namespace tandu::ui
