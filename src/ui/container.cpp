/*
 * Runs the windows that hold controls, and the behaviour their controls share. WindowProc finds
 * the Container through the window's user data and passes the message to HandleMessage, which
 * hands commands, notifications, drawing and colour requests to the child they concern. A Control
 * creates its window inside the container's, keeps its bounds in 96-DPI units and asks the parent
 * for scale, fonts and background. After a scale change, Relayout takes the direct children
 * through ApplyDpi and Place, and a panel does the same for its own.
 */
#include "ui/container.h"

#include <commctrl.h>

#include "sysutil/failure_boundary.h"
#include "sysutil/failure.h"
#include "ui/skin.h"

namespace tandu::ui {

namespace {

// The counter is shared by all containers, so two generated ids never match; the first is 1000.
int NextControlId() {
  static int next = 1000;
  return next++;
}

// The buffer has one place more than the text for the terminator. The final resize goes by the
// number of characters copied, because the length query may answer more than that.
std::wstring WindowText(HWND wnd) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(wnd)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(wnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace

// ---- Container -------------------------------------------------------------------------------

Container::~Container() = default;

void Container::RegisterClasses() {
  static bool registered = false;
  if (registered) return;
  INITCOMMONCONTROLSEX icc{};
  icc.dwSize = sizeof(icc);
  icc.dwICC = ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_LINK_CLASS;
  InitCommonControlsEx(&icc);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kFormWindowClass;
  RegisterClassExW(&wc);
  wc.lpszClassName = kPanelWindowClass;
  RegisterClassExW(&wc);
  registered = true;
}

void Container::Adopt(std::unique_ptr<Control> control) { controls_.push_back(std::move(control)); }

Control* Container::ControlById(int id) const {
  for (const auto& c : controls_)
    if (c->Id() == id) return c.get();
  return nullptr;
}

// Looks at direct children only. That suits the messages here, since a control notifies the window
// it was created in; FindControl is the search that goes into panels.
Control* Container::ControlByHandle(HWND wnd) const {
  for (const auto& c : controls_)
    if (c->Handle() == wnd) return c.get();
  return nullptr;
}

Control* Container::FindControl(HWND wnd) const {
  if (Control* c = ControlByHandle(wnd)) return c;
  for (const auto& c : controls_) {
    if (auto* inner = dynamic_cast<Container*>(c.get())) {
      if (Control* found = inner->FindControl(wnd)) return found;
    }
  }
  return nullptr;
}

void Container::SetBackground(COLORREF color) {
  background_ = color;
  if (Handle()) InvalidateRect(Handle(), nullptr, TRUE);
}

// The skin is asked on each call, so a container without a colour of its own follows the skin's
// present one.
COLORREF Container::Background() const { return background_ == CLR_INVALID ? Skin().window : background_; }

void Container::SetPainter(std::function<void(HDC, const RECT&)> painter) {
  painter_ = std::move(painter);
  if (Handle()) InvalidateRect(Handle(), nullptr, TRUE);
}

void Container::PaintBehind(HWND child, HDC dc, const RECT& rect) const {
  if (!painter_) {
    FillRect(dc, &rect, SkinBrush(Background()));
    return;
  }
  // The painter draws the whole client area in this container's coordinates, shifted to the
  // child's place through the viewport (in a mirrored dc Wine moved nothing by the window
  // origin); the child's dc clips it to the child.
  POINT origin{0, 0};
  // The child's corner in container coordinates is how far the picture must move back. For an
  // unmirrored child at (30, 12) the viewport shifts by (-30, -12), and the picture's point (30,
  // 12) lands on the child's (0, 0).
  MapWindowPoints(child, Handle(), &origin, 1);
  RECT client;
  GetClientRect(Handle(), &client);
  const int saved = SaveDC(dc);
  // The clip is set before the shift because rect is in the child's coordinates; after it, the
  // same numbers would mean another place.
  IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
  OffsetViewportOrgEx(dc, -origin.x, -origin.y, nullptr);
  painter_(dc, client);
  RestoreDC(dc, saved);
}

// ApplyDpi comes first because it may change a control's bounds (a label measures its text again),
// and Place then uses the result.
void Container::Relayout() {
  for (const auto& c : controls_) {
    c->ApplyDpi();
    c->Place();
  }
}

LRESULT CALLBACK Container::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<Container*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
  // Messages sent while the window is being created arrive before the user data is set, and a
  // panel clears it before its window is destroyed. Both cases get the default handling.
  if (!self) return DefWindowProcW(wnd, msg, wp, lp);
  return AtWindowProc([&] { return DefWindowProcW(wnd, msg, wp, lp); },
                      [&] { return self->HandleMessage(msg, wp, lp); });
}

// The child is found by its window, not its id. What a child declines, or what no child claims,
// mostly ends in DefWindowProcW at the bottom.
LRESULT Container::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      if (Control* c = lp ? ControlByHandle(reinterpret_cast<HWND>(lp)) : nullptr) {
        if (c->OnCommand(HIWORD(wp))) return 0;
      } else if (lp == 0 || LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
        // Dialog keys arrive at the top-level form; a panel passes them up.
        HWND form = GetAncestor(Handle(), GA_ROOT);
        // The form itself must not take this path: it would send the message to itself without
        // end.
        if (form != Handle()) return SendMessageW(form, msg, wp, lp);
      }
      break;
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lp);
      LRESULT result = 0;
      if (Control* c = ControlByHandle(hdr->hwndFrom)) {
        if (c->OnNotify(hdr, result)) return result;
      }
      break;
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      if (Control* c = ControlByHandle(item->hwndItem)) {
        if (c->OnDrawItem(item)) return TRUE;
      }
      break;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: {
      HDC dc = reinterpret_cast<HDC>(wp);
      // The answer is the brush for the background, while the text colours are set in the dc. A
      // window that is not a direct child gets the container's own colours.
      if (Control* c = ControlByHandle(reinterpret_cast<HWND>(lp))) return reinterpret_cast<LRESULT>(c->OnCtlColor(dc));
      SetBkColor(dc, Background());
      ::SetTextColor(dc, Skin().text);
      return reinterpret_cast<LRESULT>(SkinBrush(Background()));
    }
    case WM_CLOSE: {
      // A panel never closes itself. A multiline edit inside posts WM_CLOSE on Escape: the form
      // does what Escape does there (a form handles its own WM_CLOSE before this).
      HWND form = GetAncestor(Handle(), GA_ROOT);
      if (form && form != Handle()) SendMessageW(form, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      return 0;
    }
    case WM_ERASEBKGND: {
      RECT rc;
      GetClientRect(Handle(), &rc);
      HDC dc = reinterpret_cast<HDC>(wp);
      if (painter_) {
        painter_(dc, rc);
      } else {
        FillRect(dc, &rc, SkinBrush(Background()));
      }
      // Nonzero says the background is done, so the system does not erase it again.
      return 1;
    }
    default: break;
  }
  return DefWindowProcW(Handle(), msg, wp, lp);
}

// ---- Control ---------------------------------------------------------------------------------

Control::Control(Container& parent, int id, const wchar_t* className, DWORD style, DWORD exStyle)
    : parent_(parent), id_(id ? id : NextControlId()) {
  // The window starts with no size and shows nothing until SetBounds places it. For a child window
  // the menu argument carries the control id.
  hwnd_ = CreateWindowExW(exStyle, className, L"", style | WS_CHILD, 0, 0, 0, 0, parent.Handle(),
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)), GetModuleHandleW(nullptr), nullptr);
  if (!hwnd_) throw Failure("CreateWindowEx failed for a control");
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(Fonts().Normal()), FALSE);
}

Control::~Control() {
  // Destroying a parent window destroys its children too, so this window may already be gone.
  if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

const DpiScale& Control::Scale() const { return parent_.Scale(); }
FontSet& Control::Fonts() const { return parent_.Fonts(); }

void Control::SetBounds(int left, int top, int width, int height) {
  bounds_ = {left, top, left + width, top + height};
  Place();
}

// ExtraHeightPx is added after scaling, as it is in pixels already. The z-order is left alone
// because it is also the Tab order.
void Control::Place() {
  const DpiScale& s = Scale();
  RECT px = s.Px(bounds_);
  SetWindowPos(hwnd_, nullptr, px.left, px.top, px.right - px.left, px.bottom - px.top + ExtraHeightPx(),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void Control::SetVisible(bool visible) { ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE); }
// Reads the control's own style bit, so a control inside a hidden panel still counts as visible;
// IsWindowVisible would answer false there.
bool Control::Visible() const { return (GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0; }
void Control::SetEnabled(bool enabled) { EnableWindow(hwnd_, enabled); }
bool Control::Enabled() const { return IsWindowEnabled(hwnd_) != FALSE; }
// The font is chosen from the text, so it is set again with each new text; ApplyDpi repeats the
// choice at the new scale.
void Control::SetText(const std::wstring& text) {
  SetWindowTextW(hwnd_, text.c_str());
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(Fonts().ForText(text)), TRUE);
}
std::wstring Control::Text() const { return WindowText(hwnd_); }
void Control::Focus() { SetFocus(hwnd_); }

HBRUSH Control::OnCtlColor(HDC dc) {
  SetBkColor(dc, parent_.Background());
  ::SetTextColor(dc, IsWindowEnabled(hwnd_) ? Skin().text : Skin().textDisabled);
  return SkinBrush(parent_.Background());
}

void Control::ApplyDpi() { SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(Fonts().ForText(Text())), TRUE); }

}  // namespace tandu::ui
