#include "sysutil/main_thread_call.h"
#include "wait.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <stdexcept>
#include <thread>

using namespace tandu;

namespace {

// Pumps the main thread's messages until done is set.
void PumpUntil(const std::atomic<bool>& done) {
  EXPECT_TRUE(tandu::test::WaitUntil("the worker's calls to be done", [&] {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    return done.load();
  }));
}

TEST(MainThreadCall, RunsTheCallOnTheMainThreadAndWaits) {
  InitMainThreadCalls();
  const DWORD mainId = GetCurrentThreadId();
  EXPECT_TRUE(IsMainThread());

  std::atomic<bool> done{false};
  // Plain variables suffice: the worker reads order after RunOnMainThread has returned, and the
  // main thread reads the results after join.
  DWORD ranOn = 0;
  int order = 0, seenAfterReturn = 0;
  std::thread worker([&] {
    EXPECT_FALSE(IsMainThread());
    RunOnMainThread([&] {
      ranOn = GetCurrentThreadId();
      order = 1;
    });
    seenAfterReturn = order;  // the call has finished when RunOnMainThread returns
    done = true;
  });
  // Has to come before join, which dispatches nothing and would leave both threads waiting for
  // each other.
  PumpUntil(done);
  worker.join();
  EXPECT_EQ(ranOn, mainId);
  EXPECT_EQ(seenAfterReturn, 1);
}

TEST(MainThreadCall, CarriesAnExceptionBackToTheWorker) {
  InitMainThreadCalls();
  std::atomic<bool> done{false};
  std::string caught;
  std::thread worker([&] {
    try {
      RunOnMainThread([] { throw std::runtime_error("from the main thread"); });
    } catch (const std::runtime_error& e) {
      caught = e.what();
    }
    done = true;
  });
  PumpUntil(done);
  worker.join();
  EXPECT_EQ(caught, "from the main thread");
}

TEST(MainThreadCall, OnTheMainThreadRunsAtOnce) {
  InitMainThreadCalls();
  bool ran = false;
  // Nothing pumps messages here, so a call that was merely queued would not have run by the next
  // line.
  RunOnMainThread([&] { ran = true; });
  EXPECT_TRUE(ran);
}

}  // namespace
