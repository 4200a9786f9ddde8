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
  DWORD pid = 0;
  GetWindowThreadProcessId(wnd, &pid);
  if (pid == GetCurrentProcessId() && IsWindowVisible(wnd)) reinterpret_cast<std::set<HWND>*>(out)->insert(wnd);
  return TRUE;
}

// The visible top-level windows of this process.
std::set<HWND> VisibleWindows() {
  std::set<HWND> windows;
  EnumWindows(CollectVisible, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

std::string Captions(const std::set<HWND>& windows) {
  std::string names;
  for (HWND w : windows) names += (names.empty() ? "\"" : ", \"") + Narrow(Text(w)) + "\"";
  return names.empty() ? "none" : names;
}

// A modal call on this thread watched by a driver thread.
class ModalRun {
 public:
  ModalRun() : thread_(GetCurrentThreadId()), before_(VisibleWindows()) {}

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
  // The windows of this process that became visible after show() began (a modal call may show its
  // window from a thread of its own).
  std::set<HWND> Opened() const {
    std::set<HWND> now = VisibleWindows();
    for (HWND w : before_) now.erase(w);
    return now;
  }

  // Closes what show() opened until it returns: WM_CLOSE first, then WM_QUIT to the threads of
  // those windows and to the showing thread, for a modal loop that stays.
  void CloseOpened() {
    const std::set<HWND> opened = Opened();
    for (HWND w : opened) PostMessageW(w, WM_CLOSE, 0, 0);
    if (WaitUntil(
            "the modal call to return after WM_CLOSE", [&] { return Returned(); }, 3000))
      return;
    std::set<DWORD> threads{thread_};
    for (HWND w : opened) threads.insert(GetWindowThreadProcessId(w, nullptr));
    for (int i = 0; i < 5 && !Returned(); ++i) {
      for (DWORD t : threads) PostThreadMessageW(t, WM_QUIT, 0, 0);
      WaitUntil(
          "the modal call to return after WM_QUIT", [&] { return Returned(); }, 2000);
    }
  }

 private:
  const DWORD thread_;
  const std::set<HWND> before_;
  std::atomic<bool> returned_{false};
};

}  // namespace

void DriveModal(const ModalWindow& expected, const std::function<void()>& show, const std::function<void(HWND)>& drive,
                DWORD appearMs) {
  ModalRun run;
  const std::string name = "the window \"" + Narrow(expected.caption) + "\"" +
                           (expected.controlId ? " with control " + std::to_string(expected.controlId) : "");
  run.Run(show, [&] {
    HWND window = nullptr;
    const auto appeared = WaitUntil(
        name + " to show",
        [&] {
          for (HWND w : run.Opened()) {
            if ((expected.caption.empty() || Text(w) == expected.caption) &&
                (!expected.controlId || FindControl(w, expected.controlId))) {
              window = w;
              return true;
            }
          }
          return run.Returned();
        },
        appearMs);
    if (!window) {
      ADD_FAILURE() << (appeared ? "the modal call returned without showing " + name : appeared.message())
                    << "; windows it showed instead: " << Captions(run.Opened());
      run.CloseOpened();
      return;
    }
    drive(window);
    const auto closed = WaitUntil(
        name + " to close after it was driven", [&] { return run.Returned(); }, 10000);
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
    const auto ended = WaitUntil(
        what + " to end without a window",
        [&] {
          opened = run.Opened();
          return !opened.empty() || run.Returned();
        },
        60000);
    if (ended && opened.empty()) return;
    ADD_FAILURE() << (ended ? what + " showed " + Captions(opened) : ended.message());
    run.CloseOpened();
  });
}

}  // namespace tandu::test::ui
