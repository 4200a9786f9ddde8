#include "ui_driver.h"

#include <oleacc.h>
#include <wincodec.h>

#include <vector>

#include "sysutil/win_handles.h"
#include "ui/gdi_handles.h"
#include "test_support.h"

namespace tandu::test::ui {

namespace {

// accept is a reference to the caller's function, so a TopSearch must not outlive the call that
// made it.
struct TopSearch {
  DWORD pid;
  const std::function<bool(HWND)>& accept;
  HWND found;
};

// Process and visibility are tested before accept, which may send messages and so should not run
// for foreign windows. Returning FALSE ends the enumeration at the first match; EnumWindows then
// returns FALSE too, so its result says nothing about failure.
BOOL CALLBACK MatchTop(HWND wnd, LPARAM p) {
  auto* s = reinterpret_cast<TopSearch*>(p);
  DWORD pid = 0;
  GetWindowThreadProcessId(wnd, &pid);
  if (pid != s->pid || !IsWindowVisible(wnd) || !s->accept(wnd)) return TRUE;
  s->found = wnd;
  return FALSE;
}

// A non-null text selects the search by text, and id is then ignored; with a null text the id
// decides.
struct ChildSearch {
  int id;
  const std::wstring* text;
  HWND found;
};

// EnumChildWindows also goes through the children of children, so nested controls are found
// without recursion here. With duplicate ids or texts the first one enumerated wins.
BOOL CALLBACK MatchChild(HWND wnd, LPARAM p) {
  auto* s = reinterpret_cast<ChildSearch*>(p);
  if ((s->text && Text(wnd) == *s->text) || (!s->text && GetDlgCtrlID(wnd) == s->id)) {
    s->found = wnd;
    return FALSE;
  }
  return TRUE;
}

std::wstring ScreenshotDir() {
  // The tests run from build/x64/tests/<module>/.
  std::wstring dir = ExeDir() + L"..\\..\\screenshots\\";
  // From build/x64/tests/<module>/ the two steps up lead to build/x64/. The result is not checked
  // because the folder usually exists from an earlier screenshot; a real failure shows up when the
  // PNG cannot be written.
  CreateDirectoryW(dir.c_str(), nullptr);
  return dir;
}

bool WritePng(const std::wstring& path, const std::vector<BYTE>& bgra, UINT width, UINT height) {
  const win::ComInit com(COINIT_MULTITHREADED);
  bool ok = false;
  {
    win::ComPtr<IWICImagingFactory> factory;
    win::ComPtr<IWICStream> stream;
    win::ComPtr<IWICBitmapEncoder> encoder;
    win::ComPtr<IWICBitmapFrameEncode> frame;
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGR;
    ok = SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                    factory.PutVoid())) &&
         SUCCEEDED(factory->CreateStream(stream.Put())) &&
         SUCCEEDED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) &&
         SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Put())) &&
         SUCCEEDED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) &&
         SUCCEEDED(encoder->CreateNewFrame(frame.Put(), nullptr)) && SUCCEEDED(frame->Initialize(nullptr)) &&
         SUCCEEDED(frame->SetSize(width, height)) && SUCCEEDED(frame->SetPixelFormat(&format)) &&
         SUCCEEDED(
             frame->WritePixels(height, width * 4, static_cast<UINT>(bgra.size()), const_cast<BYTE*>(bgra.data()))) &&
         SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
  }
  return ok;
}

INPUT KeyInput(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  // Arrow keys share their scan codes with the numeric keypad; the extended flag marks them as the
  // separate arrow keys.
  if (vk == VK_DOWN || vk == VK_UP || vk == VK_LEFT || vk == VK_RIGHT) in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
  return in;
}

}  // namespace

HWND FindTopWindowWhere(DWORD pid, const std::function<bool(HWND)>& accept) {
  TopSearch s{pid ? pid : GetCurrentProcessId(), accept, nullptr};
  EnumWindows(MatchTop, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

HWND FindTopWindow(const std::wstring& caption, const std::wstring& className, DWORD pid) {
  return FindTopWindowWhere(pid, [&](HWND wnd) {
    if (!caption.empty() && Text(wnd) != caption) return false;
    if (className.empty()) return true;
    wchar_t cls[256] = L"";
    GetClassNameW(wnd, cls, 256);
    return className == cls;
  });
}

HWND WaitForTopWindow(const std::wstring& caption, const std::wstring& className, DWORD pid, DWORD timeoutMs) {
  HWND found = nullptr;
  EXPECT_TRUE(WaitUntil(
      "the window \"" + Narrow(caption) + "\" to show",
      [&] { return (found = FindTopWindow(caption, className, pid)) != nullptr; }, timeoutMs));
  return found;
}

::testing::AssertionResult WaitForWindowGone(HWND wnd, DWORD timeoutMs) {
  return WaitUntil(
      "the window \"" + Narrow(Text(wnd)) + "\" to close", [&] { return !IsWindow(wnd) || !IsWindowVisible(wnd); },
      timeoutMs);
}

HWND FindControl(HWND top, int id) {
  ChildSearch s{id, nullptr, nullptr};
  EnumChildWindows(top, MatchChild, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

HWND FindControlByText(HWND top, const std::wstring& text) {
  ChildSearch s{0, &text, nullptr};
  EnumChildWindows(top, MatchChild, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

namespace {

// The message OnWindowThread sends; its work runs in a hook of the window's thread, before the
// window's own procedure sees the message (and answers 0 to it).
const UINT kRunOnThisThread = RegisterWindowMessageW(L"TanduTestRunOnWindowThread");

LRESULT CALLBACK RunSentWork(int code, WPARAM wParam, LPARAM lParam) {
  const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && sent->message == kRunOnThisThread && sent->wParam == GetCurrentThreadId())
    (*reinterpret_cast<const std::function<void()>*>(sent->lParam))();
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

bool OnWindowThread(HWND wnd, const std::function<void()>& work) {
  const DWORD thread = GetWindowThreadProcessId(wnd, nullptr);
  if (thread == GetCurrentThreadId()) {
    work();
    return true;
  }
  HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, RunSentWork, nullptr, thread);
  if (!hook) return false;
  DWORD_PTR answer = 0;
  const bool ran = SendMessageTimeoutW(wnd, kRunOnThisThread, thread, reinterpret_cast<LPARAM>(&work), SMTO_NORMAL,
                                       10000, &answer) != 0;
  UnhookWindowsHookEx(hook);
  return ran;
}

// WM_GETTEXT is sent rather than calling GetWindowText, which does not fetch the text of a control
// in another process. Text beyond 1023 characters is cut off, and a window that does not answer
// within 5 seconds gives an empty string.
std::wstring Text(HWND wnd) {
  wchar_t buffer[1024] = L"";
  DWORD_PTR n = 0;
  SendMessageTimeoutW(wnd, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 5000, &n);
  return std::wstring(buffer, n);
}

bool IsVisible(HWND wnd) { return (GetWindowLongW(wnd, GWL_STYLE) & WS_VISIBLE) != 0; }
bool IsEnabled(HWND wnd) { return IsWindowEnabled(wnd) != FALSE; }

bool IsChecked(HWND checkBox) {
  DWORD_PTR state = 0;
  SendMessageTimeoutW(checkBox, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 5000, &state);
  // The third state of a three-state box, BST_INDETERMINATE, counts as not checked.
  return state == BST_CHECKED;
}

UINT Dpi(HWND wnd) {
  using Fn = UINT(WINAPI*)(HWND);
  static const auto getDpi = win::Proc<Fn>(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow");
  UINT dpi = getDpi ? getDpi(wnd) : 0;
  return dpi ? dpi : 96;
}

RECT Rect96(HWND control) {
  HWND top = GetAncestor(control, GA_ROOT);
  RECT rc;
  GetWindowRect(control, &rc);
  // The two points are the rectangle's corners, converted together from screen to client
  // coordinates.
  MapWindowPoints(nullptr, top, reinterpret_cast<POINT*>(&rc), 2);
  const int dpi = static_cast<int>(Dpi(top));
  // Each edge is rounded by itself: at 144 DPI, 150 becomes 100, but edges at 1 and 2 both become
  // 1. Widths computed from the result can therefore be off by one.
  return {MulDiv(rc.left, 96, dpi), MulDiv(rc.top, 96, dpi), MulDiv(rc.right, 96, dpi), MulDiv(rc.bottom, 96, dpi)};
}

SIZE ClientSize96(HWND top) {
  RECT rc;
  GetClientRect(top, &rc);
  const int dpi = static_cast<int>(Dpi(top));
  return {MulDiv(rc.right, 96, dpi), MulDiv(rc.bottom, 96, dpi)};
}

SIZE WindowSize96(HWND top) {
  RECT rc;
  GetWindowRect(top, &rc);
  const int dpi = static_cast<int>(Dpi(top));
  return {MulDiv(rc.right - rc.left, 96, dpi), MulDiv(rc.bottom - rc.top, 96, dpi)};
}

// The button notifies its parent before BM_CLICK returns. If that handler opens a modal dialog,
// this call comes back only when the dialog closes or the 10 seconds are over.
void Click(HWND button) {
  DWORD_PTR r = 0;
  SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 10000, &r);
}

// The message goes straight to the window procedure, so no real timer has to run or expire.
void Tick(HWND wnd, UINT_PTR timerId) {
  DWORD_PTR r = 0;
  SendMessageTimeoutW(wnd, WM_TIMER, timerId, 0, SMTO_ABORTIFHUNG, 10000, &r);
}

void PressKeys(HWND top, std::initializer_list<WORD> keys, std::initializer_list<WORD> modifiers) {
  // The keys go to the foreground window's thread. Without a window manager a loaded machine
  // can be slow to make the window the foreground one, so it is asked again until it is.
  EXPECT_TRUE(WaitUntil("the window \"" + Narrow(Text(top)) + "\" to be the foreground one", [&] {
    if (GetForegroundWindow() == top) return true;
    SetForegroundWindow(top);
    return false;
  }));
  // Until the window's thread holds the keyboard focus inside it, keys would go to the window
  // that had it before (the activation reaches the thread a little later than the foreground).
  EXPECT_TRUE(WaitUntil("the keyboard focus inside \"" + Narrow(Text(top)) + "\"", [&] {
    const HWND focus = FocusedControl(top);
    return focus == top || IsChild(top, focus);
  }));
  std::vector<INPUT> inputs;
  for (WORD m : modifiers) inputs.push_back(KeyInput(m, false));
  for (WORD k : keys) {
    inputs.push_back(KeyInput(k, false));
    inputs.push_back(KeyInput(k, true));
  }
  for (WORD m : modifiers) inputs.push_back(KeyInput(m, true));
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  // The input goes to the thread's queue behind any sent or posted message, so no round trip shows
  // that the thread took it, and nothing else the caller could watch exists for every key: the
  // thread gets a moment to take the input before the caller looks at the effect.
  Sleep(100);
  DWORD_PTR r = 0;
  SendMessageTimeoutW(top, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &r);
}

// GetFocus would only see the calling thread's own focus, hence the query by thread. If it fails,
// the zeroed structure yields null.
HWND FocusedControl(HWND top) {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  GetGUIThreadInfo(GetWindowThreadProcessId(top, nullptr), &info);
  return info.hwndFocus;
}

std::wstring AccessibleName(HWND wnd) {
  const win::ComInit com;
  std::wstring name;
  {
    win::ComPtr<IAccessible> acc;
    if (SUCCEEDED(
            AccessibleObjectFromWindow(wnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible), acc.PutVoid()))) {
      VARIANT self;
      VariantInit(&self);
      self.vt = VT_I4;
      self.lVal = CHILDID_SELF;
      BSTR text = nullptr;
      if (SUCCEEDED(acc->get_accName(self, &text)) && text) {
        name = text;
        SysFreeString(text);
      }
    }
  }
  return name;
}

// Grows the rectangle behind p to take in each visible window: a bottom edge of 300 and a list
// reaching to 450 give 450. TRUE keeps the enumeration going through all windows of the thread.
BOOL CALLBACK AddPopup(HWND wnd, LPARAM p) {
  if (IsWindowVisible(wnd)) {
    RECT r;
    GetWindowRect(wnd, &r);
    UnionRect(reinterpret_cast<RECT*>(p), reinterpret_cast<RECT*>(p), &r);
  }
  return TRUE;
}

std::wstring SaveScreenshot(HWND top, const std::wstring& name, bool withPopups) {
  if (!withPopups) {
    SetWindowPos(top, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
  // Painted now; the window's thread hands its window surface to the X server when it next takes a
  // message, which a round trip makes it do, and the X server shows it before it answers ours.
  DWORD_PTR r = 0;
  SendMessageTimeoutW(top, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &r);
  GdiFlush();
  RECT rc;
  GetWindowRect(top, &rc);
  if (withPopups) EnumThreadWindows(GetWindowThreadProcessId(top, nullptr), AddPopup, reinterpret_cast<LPARAM>(&rc));
  const int w = rc.right - rc.left, h = rc.bottom - rc.top;
  if (w <= 0 || h <= 0) return {};
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  const tandu::ui::WindowDC screen(nullptr);
  const tandu::ui::MemoryDC mem(CreateCompatibleDC(screen.Get()));
  const tandu::ui::Bitmap bmp(CreateDIBSection(screen.Get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!screen || !mem || !bmp || !bits) return {};
  std::vector<BYTE> pixels;
  {
    const tandu::ui::SelectedObject selected(mem.Get(), bmp.Get());
    BitBlt(mem.Get(), 0, 0, w, h, screen.Get(), rc.left, rc.top, SRCCOPY);
    GdiFlush();
    pixels.assign(static_cast<const BYTE*>(bits), static_cast<const BYTE*>(bits) + size_t(w) * h * 4);
  }
  std::wstring path = ScreenshotDir() + name + L".png";
  return WritePng(path, pixels, static_cast<UINT>(w), static_cast<UINT>(h)) ? path : std::wstring();
}

}  // namespace tandu::test::ui
