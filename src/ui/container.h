// The control tree: a Container (a form's or a panel's window) owns the Controls created in it
// with Add<T>(...), in creation order (the Tab order), and its window procedure hands each
// control the messages about it. The concrete controls are in controls.h, the form in form.h.
//
// Bounds are 96-DPI units relative to the container's client area. Ids: pass one (tests find
// controls by it) or 0 for the next free one. Main thread only; nothing here is thread-safe.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/dpi.h"
#include "ui/fonts.h"

namespace tandu::ui {

// The modal results of the standard buttons.
enum ModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

// The window classes of forms and panels, registered by Container::RegisterClasses.
inline constexpr wchar_t kFormWindowClass[] = L"TanduForm";
inline constexpr wchar_t kPanelWindowClass[] = L"TanduPanel";

class Control;
class Form;

class Container {
 public:
  virtual ~Container();
  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;

  // The container's window: a form's own, a panel's the one it has as a control.
  virtual HWND Handle() const = 0;
  virtual Form& OwnerForm() = 0;
  // What the controls inside ask of their form: its scale and fonts, and closing it with a
  // modal result (a button's).
  virtual const DpiScale& Scale() const = 0;
  virtual FontSet& Fonts() = 0;
  virtual void CloseOwnerForm(int result) = 0;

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
  // Paints into a child's dc, over rect (the child's client coordinates), what this container
  // shows behind the child: the painter's picture when one is set, else the background colour.
  void PaintBehind(HWND child, HDC dc, const RECT& rect) const;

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

class Control {
 public:
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  HWND Handle() const { return hwnd_; }
  int Id() const { return id_; }
  Container& Parent() const { return parent_; }

  void SetBounds(int left, int top, int width, int height);
  const RECT& Bounds() const { return bounds_; }
  int Left() const { return bounds_.left; }
  int Top() const { return bounds_.top; }
  int Width() const { return bounds_.right - bounds_.left; }
  int Height() const { return bounds_.bottom - bounds_.top; }
  int Right() const { return bounds_.right; }
  int Bottom() const { return bounds_.bottom; }

  virtual void SetVisible(bool visible);
  bool Visible() const;
  void SetEnabled(bool enabled);
  bool Enabled() const;
  virtual void SetText(const std::wstring& text);
  std::wstring Text() const;
  void Focus();

  // Key-down while this control has the focus, before the dialog keys are handled. Answer
  // true to keep the key from the dialog keys (it is then dispatched to the control only).
  std::function<bool(WORD key)> onKeyDown;

 protected:
  Control(Container& parent, int id, const wchar_t* className, DWORD style, DWORD exStyle = 0);
  const DpiScale& Scale() const;
  FontSet& Fonts() const;

  // Called by the container's window procedure. Return true when handled.
  virtual bool OnCommand(WORD /*code*/) { return false; }
  virtual bool OnNotify(NMHDR* /*hdr*/, LRESULT& /*result*/) { return false; }
  virtual bool OnDrawItem(DRAWITEMSTRUCT* /*item*/) { return false; }
  virtual HBRUSH OnCtlColor(HDC dc);
  // The DPI changed: fonts and sizes that depend on it.
  virtual void ApplyDpi();
  // Pixels the window is taller than its bounds (a drop-down list's open list).
  virtual int ExtraHeightPx() const { return 0; }
  // Puts the window at its bounds in the container's pixels.
  virtual void Place();

  Container& parent_;
  HWND hwnd_ = nullptr;
  int id_;
  RECT bounds_{};

  friend class Container;
  friend class Form;
  friend class PageControl;
};

}  // namespace tandu::ui
