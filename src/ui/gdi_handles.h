// GDI owners: the objects DeleteObject frees and memory device contexts as UniqueHandle kinds
// (sysutil/unique_handle.h), and the scope owners of a window's device context and of an object
// selected into one. Declare a SelectedObject after the DC it selects into: it then puts the old
// object back before the DC is released or deleted.
#pragma once

#include <windows.h>

#include "sysutil/unique_handle.h"

namespace tandu::ui {

// A font, pen, brush or bitmap: anything DeleteObject frees.
template <typename H>
using GdiObject = win::UniqueHandle<win::NullIsEmpty<H, &::DeleteObject>>;

using Font = GdiObject<HFONT>;
using Brush = GdiObject<HBRUSH>;
using Pen = GdiObject<HPEN>;
using Bitmap = GdiObject<HBITMAP>;

// A device context made by CreateCompatibleDC.
using MemoryDC = win::UniqueHandle<win::NullIsEmpty<HDC, &::DeleteDC>>;
// A memory device context compatible with the screen; empty when it cannot be made.
inline MemoryDC NewMemoryDC() { return MemoryDC(::CreateCompatibleDC(nullptr)); }

// A window's device context for one scope, released at its end: its client area (GetDC; a null
// window: the screen), or with withFrame the whole window (GetWindowDC).
class WindowDC {
 public:
  explicit WindowDC(HWND wnd, bool withFrame = false) : wnd_(wnd), dc_(withFrame ? ::GetWindowDC(wnd) : ::GetDC(wnd)) {}
  ~WindowDC() {
    if (dc_) ::ReleaseDC(wnd_, dc_);
  }
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;
  HDC Get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HWND wnd_;
  HDC dc_;
};

// The painting of a window's invalid part (BeginPaint), ended (EndPaint) with the scope.
class PaintDC {
 public:
  explicit PaintDC(HWND wnd) : wnd_(wnd), dc_(::BeginPaint(wnd, &paint_)) {}
  ~PaintDC() { ::EndPaint(wnd_, &paint_); }
  PaintDC(const PaintDC&) = delete;
  PaintDC& operator=(const PaintDC&) = delete;
  HDC Get() const { return dc_; }
  const PAINTSTRUCT& Paint() const { return paint_; }

 private:
  HWND wnd_;
  PAINTSTRUCT paint_{};
  HDC dc_;
};

// An object selected into a device context for one scope; the old one is put back at its end.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ obj) : dc_(dc), old_(::SelectObject(dc, obj)) {}
  ~SelectedObject() {
    if (old_) ::SelectObject(dc_, old_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace tandu::ui
