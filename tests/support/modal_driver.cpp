#include "modal_driver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "test_support.h"
#include "ui_driver.h"

namespace tandu::test::ui {

namespace {

BOOL CALLBACK CollectVisible(HWND wnd, LPARAM out) {
  if (IsWindowVisible(wnd)) reinterpret_cast<std::set<HWND>*>(out)->insert(wnd);
  return TRUE;
}

std::set<HWND> VisibleWindowsOf(DWORD threadId) {
  std::set<HWND> windows;
  EnumThreadWindows(threadId, CollectVisible, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

// The windows of the showing thread that became visible after show() began.
std::set<HWND> NewWindows(DWORD threadId, const std::set<HWND>& before) {
  std::set<HWND> now = VisibleWindowsOf(threadId);
  for (HWND w : before) now.erase(w);
  return now;
}

std::string Captions(const std::set<HWND>& windows) {
  std::string names;
  for (HWND w : windows) names += (names.empty() ? "\"" : ", \"") + Narrow(Text(w)) + "\"";
  return names.empty() ? "none" : names;
}

// A modal call on this thread watched by a driver thread.
class ModalRun {
 public:
  ModalRun() : thread_(GetCurrentThreadId()), before_(VisibleWindowsOf(thread_)) {}

  void Run(const std::function<void()>& show, const std::function<void()>& driver) {
    std::thread watch(driver);
    show();
    returned_ = true;
    watch.join();
    // A modal loop ended by WM_QUIT posts it again for the loop around it: there is none here.
    MSG quit;
    PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  }

  bool Returned() const { return returned_; }
  std::set<HWND> Opened() const { return NewWindows(thread_, before_); }

  // Closes what show() opened until it returns: WM_CLOSE first, WM_QUIT for a loop that stays.
  void CloseOpened() {
    for (HWND w : Opened()) PostMessageW(w, WM_CLOSE, 0, 0);
    if (WaitUntil("the modal call to return after WM_CLOSE", [&] { return Returned(); }, 3000)) return;
    for (int i = 0; i < 5 && !Returned(); ++i) {
      PostThreadMessageW(thread_, WM_QUIT, 0, 0);
      WaitUntil("the modal call to return after WM_QUIT", [&] { return Returned(); }, 2000);
    }
  }

 private:
  const DWORD thread_;
  const std::set<HWND> before_;
  std::atomic<bool> returned_{false};
};

}  // namespace

void DriveModal(const ModalWindow& expected, const std::function<void()>& show,
                const std::function<void(HWND)>& drive, DWORD appearMs) {
  ModalRun run;
  const std::string name = "the window \"" + Narrow(expected.caption) + "\"" +
                           (expected.controlId ? " with control " + std::to_string(expected.controlId) : "");
  run.Run(show, [&] {
    HWND window = nullptr;
    const auto appeared = WaitUntil(name + " to show", [&] {
      for (HWND w : run.Opened()) {
        if ((expected.caption.empty() || Text(w) == expected.caption) &&
            (!expected.controlId || FindControl(w, expected.controlId))) {
          window = w;
          return true;
        }
      }
      return run.Returned();
    }, appearMs);
    if (!window) {
      ADD_FAILURE() << (appeared ? "the modal call returned without showing " + name : appeared.message())
                    << "; windows it showed instead: " << Captions(run.Opened());
      run.CloseOpened();
      return;
    }
    drive(window);
    const auto closed = WaitUntil(name + " to close after it was driven", [&] { return run.Returned(); }, 10000);
    if (!closed) {
      ADD_FAILURE() << closed.message();
      run.CloseOpened();
    }
  });
}

void ExpectNoWindow(const std::string& what, const std::function<void()>& show) {
  ModalRun run;
  run.Run(show, [&] {
    std::set<HWND> opened;
    const auto ended = WaitUntil(what + " to end without a window", [&] {
      opened = run.Opened();
      return !opened.empty() || run.Returned();
    }, 60000);
    if (ended && opened.empty()) return;
    ADD_FAILURE() << (ended ? what + " showed " + Captions(opened) : ended.message());
    run.CloseOpened();
  });
}

}  // namespace tandu::test::ui
