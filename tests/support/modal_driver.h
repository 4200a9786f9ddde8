// Driving a modal window from a second thread while this thread runs its modal loop.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <thread>

#include "ui_driver.h"

namespace tandu::test::ui {

// Calls show() on this thread (it returns when its modal window closes) while a driver thread
// waits for the top-level window with this caption and hands it to drive(). A window that did not
// appear, or that is still open 3 s after drive() returned, is a test failure; such a window is
// then closed with forceClose(window), so a failed expectation never leaves show() waiting.
inline void DriveModal(const std::wstring& caption, const std::function<void()>& show,
                       const std::function<void(HWND)>& drive, const std::function<void(HWND)>& forceClose) {
  std::thread driver([&] {
    HWND window = WaitForTopWindow(caption);
    if (!window) {
      ADD_FAILURE() << "the window did not appear";
      return;
    }
    drive(window);
    if (!WaitForWindowGone(window, 3000)) {
      ADD_FAILURE() << "the window stayed open";
      forceClose(window);
    }
  });
  show();
  driver.join();
}

}  // namespace tandu::test::ui
