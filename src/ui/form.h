// Windows built from code: a Form (top-level window, shown modally or not) and the Panels and
// PageControl that group controls inside it. Controls (controls.h) are created in a Container
// with Add<T>(...); their creation order is the Tab order.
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
#include <vector>

#include "ui/dpi.h"
#include "ui/fonts.h"

namespace tandu::ui {

// The modal results of the standard buttons.
enum ModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

class Control;
class Button;
class Form;

class Container {
 public:
  virtual ~Container();
  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;

  // The container's window: a form's own, a panel's the one it has as a control.
  virtual HWND Handle() const = 0;
  virtual Form& OwnerForm() = 0;

  // Creates a control in this container; the container owns it.
  template <typename T, typename... Args>
  T& Add(Args&&... args) {
    auto control = std::make_unique<T>(*this, std::forward<Args>(args)...);
    T& ref = *control;
    Adopt(std::move(control));
    return ref;
  }

  // Background of the container (controls without their own background show it); painter, when
  // set, draws the whole client area instead (banners).
  void SetBackground(COLORREF color);
  COLORREF Background() const;
  void SetPainter(std::function<void(HDC, const RECT&)> painter);

  // Places every control again and hands out the fonts (after a DPI change).
  void Relayout();

 protected:
  Container() = default;
  virtual LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
  static void RegisterClasses();

 private:
  void Adopt(std::unique_ptr<Control> control);
  Control* ControlById(int id) const;
  Control* ControlByHandle(HWND wnd) const;
  // Searches the panels inside this container too.
  Control* FindControl(HWND wnd) const;
  static LRESULT CALLBACK WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);

  std::vector<std::unique_ptr<Control>> controls_;
  COLORREF background_ = CLR_INVALID;  // CLR_INVALID: the skin's window colour
  std::function<void(HDC, const RECT&)> painter_;

  friend class Form;
};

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
  const DpiScale& Scale() const { return scale_; }
  FontSet& Fonts() { return *fonts_; }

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
  Button* CancelButton() const { return cancel_; }
  // The control that gets the focus when the form is shown.
  void SetInitialFocus(Control* control) { initialFocus_ = control; }

  // Shows the form modally: the owner (or, with none, every other window of the thread) is
  // disabled until the form closes. Returns the modal result; WM_QUIT ends it with mrCancel and
  // is posted again.
  int ShowModal(HWND owner = nullptr);
  // Shows it modelessly; the caller runs the message loop (RunMessageLoop).
  void Show();
  // Ends a modal showing with result (mrNone does nothing).
  void Close(int result);
  int ModalResult() const { return modalResult_; }
  // Asked before the form closes by the close box or Escape-less WM_CLOSE; false keeps it open.
  std::function<bool()> OnCloseQuery;
  // Called when a modeless form's window is destroyed.
  std::function<void()> OnDestroyed;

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

// A child window that groups controls (a page form, a banner). It is also a control of its
// container, placed like any other.
class Panel;

// Runs the thread's message loop (with the dialog keys of every form) until WM_QUIT.
int RunMessageLoop();

// The direction of the forms created from here on: right to left mirrors a form and everything
// in it (WS_EX_LAYOUTRTL, which child windows inherit), so left and right swap as a user of a
// right-to-left language expects. Off at start. Set it on the main thread before the forms of
// other threads are created.
void SetRightToLeftLayout(bool rightToLeft);
bool RightToLeftLayout();
// A window inside a mirrored form that keeps the left-to-right layout (a path reads from its
// drive letter on); false removes the mark, which must go before the window is destroyed.
void SetKeepsLeftToRight(HWND wnd, bool keeps);

// The system call a form's timers make. Tests replace it (test::SavedGlobals restores it) with one
// that arms nothing, and drive the ticks themselves with WM_TIMER messages carrying the timer's id.
struct FormTimerCalls {
  UINT_PTR(WINAPI* setTimer)(HWND wnd, UINT_PTR id, UINT intervalMs, TIMERPROC proc);
};
extern FormTimerCalls FormTimerServices;

}  // namespace tandu::ui
