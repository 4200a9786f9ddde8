// Driving and photographing windows from a test: find a process's windows and their controls,
// read them (text, state, rectangles in 96-DPI units), click and type, wait with a bound, and
// save a PNG of one window under build/x64/screenshots/. Works across threads and processes;
// the window's thread must be pumping its messages.
#pragma once

#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>

#include "wait.h"

namespace tandu::test::ui {

using tandu::test::WaitUntil;

// A visible top-level window of process pid (0: this process) that accept takes; null when none.
HWND FindTopWindowWhere(DWORD pid, const std::function<bool(HWND)>& accept);
// A visible top-level window of process pid (0: this process) whose caption and/or class equal
// the given ones (an empty string matches any); null when there is none.
HWND FindTopWindow(const std::wstring& caption, const std::wstring& className = L"", DWORD pid = 0);
// The same, waiting up to timeoutMs for it to appear; a failure of the test names the caption
// when it does not.
HWND WaitForTopWindow(const std::wstring& caption, const std::wstring& className = L"", DWORD pid = 0,
                      DWORD timeoutMs = kWaitMs);
// Waits until the window is gone or hidden; the failure names the window's caption.
::testing::AssertionResult WaitForWindowGone(HWND wnd, DWORD timeoutMs = kWaitMs);

// A control of top (at any depth) by its id, or by its exact text.
HWND FindControl(HWND top, int id);
HWND FindControlByText(HWND top, const std::wstring& text);

std::wstring Text(HWND wnd);
bool IsVisible(HWND wnd);  // its own visible style, whatever its parents
bool IsEnabled(HWND wnd);
bool IsChecked(HWND checkBox);
// The window's DPI.
UINT Dpi(HWND wnd);
// A control's rectangle relative to its top-level window's client area, in 96-DPI units.
RECT Rect96(HWND control);
// The client size and the outer window size of a top-level window, in 96-DPI units.
SIZE ClientSize96(HWND top);
SIZE WindowSize96(HWND top);

// Clicks a button (BM_CLICK) and returns when the button has handled it.
void Click(HWND button);
// Sends one WM_TIMER tick with the timer id to a window and returns when it is handled.
void Tick(HWND wnd, UINT_PTR timerId);

// Keys as a user types them (real input to the foreground window, which top is made first):
// each key of keys is pressed and released while the modifiers (VK_SHIFT, VK_CONTROL, VK_MENU)
// are held.
void PressKeys(HWND top, std::initializer_list<WORD> keys, std::initializer_list<WORD> modifiers = {});
// The control of top's thread that has the keyboard focus.
HWND FocusedControl(HWND top);

// Runs work on the thread of wnd, a window of this process, and returns when it has run; false
// when that thread did not take it within 10 s. A driver thread measures a window's texts through
// it: the text layout and the fonts it uses belong to the thread that paints the window (measured
// from the driver thread beside the window's own painting, Wine's heap was corrupted and the test
// crashed or hung in one run of two).
bool OnWindowThread(HWND wnd, const std::function<void()>& work);

// The name a screen reader reads for a window (oleacc, client object, CHILDID_SELF).
std::wstring AccessibleName(HWND wnd);

// Saves what the screen shows of top (brought to the front first) as
// build/x64/screenshots/<name>.png; returns the file's path, empty on failure. withPopups
// widens the picture to the visible pop-up windows of top's thread (an open drop-down list).
std::wstring SaveScreenshot(HWND top, const std::wstring& name, bool withPopups = false);

}  // namespace tandu::test::ui
