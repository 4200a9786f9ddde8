// Driving a modal window from a second thread while this thread runs its modal loop.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <utility>

#include "wait.h"

namespace tandu::test::ui {

// The modal window a test expects: a top-level window of this process, visible only after show()
// began, with this caption (empty: any) that holds the control (0: any).
struct ModalWindow {
  ModalWindow(std::wstring caption, int controlId = 0) : caption(std::move(caption)), controlId(controlId) {}
  ModalWindow(const wchar_t* caption, int controlId = 0) : caption(caption), controlId(controlId) {}
  std::wstring caption;
  int controlId;
};

// Calls show() on this thread (it returns when its modal window closes) while a driver thread
// waits up to appearMs for the expected window and hands it to drive(). A window that does not
// appear, or that is still open 10 s after drive() returned, fails the test with its caption and
// the seconds waited; every window that show() opened is then closed (WM_CLOSE, and WM_QUIT to
// end a modal loop that stays), so show() returns and the test goes on to its end.
void DriveModal(const ModalWindow& expected, const std::function<void()>& show, const std::function<void(HWND)>& drive,
                DWORD appearMs = kWaitMs);

// Calls show() on this thread, which is expected to open no window: one that shows meanwhile
// fails the test (naming its caption and what) and is closed as above.
void ExpectNoWindow(const std::string& what, const std::function<void()>& show);

}  // namespace tandu::test::ui
