#include "engine/install_worker.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <thread>

using namespace tandu;

namespace {

// A worker that, like the real one, hands a call to the main thread (a SendMessage to a window
// of the main thread) before it finishes: it only ends while the waiter processes messages.
class HandOverWorker : public InstallWorker {
 public:
  HandOverWorker(HWND mainWindow, bool ok, bool noRestart) : ok_(ok), noRestart_(noRestart) {
    // Started in the body, after the members are initialised, since the thread writes handedOver_
    // and finished_. The release store after the plain handedOver_ write makes that write visible
    // to a reader that has seen Finished() return true; OK() relies on it.
    thread_ = std::thread([this, mainWindow] {
      handedOver_ = SendMessageW(mainWindow, WM_USER + 7, 0, 0) == 42;
      finished_.store(true, std::memory_order_release);
    });
  }
  // Joining does not pump messages: destroying the worker on the window's thread before its
  // message was dispatched would block both threads for good.
  ~HandOverWorker() override { thread_.join(); }
  bool Finished() const override { return finished_.load(std::memory_order_acquire); }
  bool OK() const override { return ok_ && handedOver_; }
  bool DoNotRestartExplorer() const override { return noRestart_; }

 private:
  bool ok_, noRestart_;
  bool handedOver_ = false;
  std::atomic<bool> finished_{false};
  std::thread thread_;
};

LRESULT CALLBACK MainWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_USER + 7) return 42;
  return DefWindowProcW(wnd, msg, wp, lp);
}

class RunWorker : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW wc{};
    wc.lpfnWndProc = MainWndProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TanduWorkerTestMain";
    RegisterClassW(&wc);
    window_ = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  }
  void TearDown() override { DestroyWindow(window_); }
  HWND window_ = nullptr;
};

TEST_F(RunWorker, WaitingServesTheWorkersHandOverAndReadsItsResult) {
  for (bool ok : {true, false}) {
    for (bool noRestart : {true, false}) {
      HandOverWorker worker(window_, ok, noRestart);
      // Starts as the opposite of the expected value, so the check fails unless the wait writes
      // it.
      bool doNotRestart = !noRestart;
      EXPECT_EQ(WaitForInstallWorker(worker, doNotRestart), ok);
      EXPECT_EQ(doNotRestart, noRestart);
    }
  }
}

TEST_F(RunWorker, AWaitedWorkerOwnsNoSelfAndIsNeverAnUpdateInstall) {
  const InstallWorkerParams seen =
      MakeInstallWorkerParams(false, nullptr, nullptr, nullptr, nullptr, true, true, nullptr);
  EXPECT_FALSE(seen.AUninstall);
  EXPECT_FALSE(seen.AFreeOnTerminate);
  EXPECT_FALSE(seen.AIsUpdating) << "an install worker is never started as the update's uninstall";
}

TEST_F(RunWorker, WithoutWaitingTheWorkerOwnsItself) {
  std::vector<std::wstring> versions;
  const InstallWorkerParams seen = MakeInstallWorkerParams(
      true, nullptr, window_, [](const TAddToLog&) {}, nullptr, false, true, &versions);
  EXPECT_TRUE(seen.AUninstall);
  EXPECT_TRUE(seen.AFreeOnTerminate);
  EXPECT_TRUE(seen.AIsUpdating);
  EXPECT_FALSE(seen.AInstallToolbarProc) << "the uninstall worker takes no callbacks";
  EXPECT_EQ(seen.AHandleMes, window_);
  EXPECT_EQ(seen.AVerList, &versions);
}

}  // namespace
