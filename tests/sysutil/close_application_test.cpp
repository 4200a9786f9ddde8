#include "sysutil/close_application.h"
#include <gtest/gtest.h>

#include "process_test_support.h"

namespace tandu {
namespace {

using test::CountProcesses;
using test::RunningStandin;
using test::Standin;

constexpr wchar_t kClientClass[] = L"fMain";

DWORD ElapsedSince(DWORD start) { return GetTickCount() - start; }

TEST(CloseApplication, NothingRunningIsDoneAtOnce) {
  const DWORD start = GetTickCount();
  EXPECT_TRUE(CloseApplication(L"TanduTestNoSuchClass", L"TanduTestNotRunning.exe"));
  EXPECT_LT(ElapsedSince(start), 1000u);
}

// The caller's own process and windows are never closed, whatever its file name: this test
// would end here otherwise.
TEST(CloseApplication, NeverEndsTheCallingProcess) {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  ASSERT_GT(n, 0u);
  const std::wstring own(path, n);
  const std::wstring name = own.substr(own.find_last_of(L'\\') + 1);
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"TanduTestOwnClass";
  RegisterClassW(&wc);
  HWND ownWindow =
      CreateWindowW(L"TanduTestOwnClass", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
  ASSERT_NE(ownWindow, nullptr);

  const DWORD start = GetTickCount();
  EXPECT_TRUE(CloseApplication(L"TanduTestOwnClass", name));
  EXPECT_LT(ElapsedSince(start), 1000u) << "no close message, no wait";
  EXPECT_TRUE(IsWindow(ownWindow));
  DestroyWindow(ownWindow);
}

TEST(CloseApplication, ClientThatClosesByItself) {
  RunningStandin client(L"TanduTestClient.exe", Standin::ClosesOnRequest);
  EXPECT_TRUE(CloseApplication(kClientClass, L"TanduTestClient.exe"));
  EXPECT_TRUE(client.Ended());
  EXPECT_FALSE(IsWindow(client.Window()));
  EXPECT_EQ(CountProcesses(L"TanduTestClient.exe"), 0);
}

TEST(CloseApplication, ClientIgnoringCloseIsTerminatedAfterTheGrace) {
  RunningStandin client(L"TanduTestClient.exe", Standin::IgnoresClose);
  const DWORD start = GetTickCount();
  EXPECT_TRUE(CloseApplication(kClientClass, L"TanduTestClient.exe"));
  const DWORD elapsed = ElapsedSince(start);
  EXPECT_GE(elapsed, 1900u);
  EXPECT_LT(elapsed, 8000u);
  EXPECT_TRUE(client.Ended());
  EXPECT_EQ(CountProcesses(L"TanduTestClient.exe"), 0);
}

// A client whose window no longer answers must not block the caller for ever: the close request
// is given up after its limit, and the client is terminated after the grace.
TEST(CloseApplication, HungWindowIsGivenUp) {
  RunningStandin client(L"TanduTestClient.exe", Standin::Hangs);
  const DWORD start = GetTickCount();
  EXPECT_TRUE(CloseApplication(kClientClass, L"TanduTestClient.exe"));
  EXPECT_LT(ElapsedSince(start), 10000u);
  EXPECT_TRUE(client.Ended());
  EXPECT_EQ(CountProcesses(L"TanduTestClient.exe"), 0);
}

TEST(TerminateProcessesByName, NameInCapitals) {
  RunningStandin client(L"TanduTestClient.exe", Standin::IgnoresClose);
  EXPECT_TRUE(TerminateProcessesByName(L"TANDUTESTCLIENT.EXE"));
  EXPECT_TRUE(client.Ended());
}

TEST(TerminateProcessesByName, EveryMatchingProcess) {
  RunningStandin first(L"TanduTestClient.exe", Standin::IgnoresClose);
  RunningStandin second(L"TanduTestClient.exe", Standin::IgnoresClose);
  RunningStandin other(L"TanduTestOther.exe", Standin::IgnoresClose);
  EXPECT_TRUE(TerminateProcessesByName(L"TanduTestClient.exe"));
  EXPECT_TRUE(first.Ended());
  EXPECT_TRUE(second.Ended());
  EXPECT_FALSE(other.Ended());
}

TEST(TerminateProcessesByName, NoMatchIsTrue) { EXPECT_TRUE(TerminateProcessesByName(L"TanduTestNotRunning.exe")); }

}  // namespace
}  // namespace tandu
