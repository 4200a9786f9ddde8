#include "sysutil/close_application.h"
#include <gtest/gtest.h>

#include "process_test_support.h"
#include "saved_globals.h"
#include "sysutil/file_paths.h"
#include "sysutil/text_case.h"

namespace tandu {
namespace {

using test::AtPath;
using test::CountProcesses;
using test::RunningStandin;
using test::Standin;

constexpr wchar_t kClientClass[] = L"fMain";

// Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives 32 ms.
DWORD ElapsedSince(DWORD start) { return GetTickCount() - start; }

std::wstring OwnImage() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::wstring(path, n);
}

TEST(CloseApplication, NothingRunningIsDoneAtOnce) {
  test::ScratchDir dir;
  const DWORD start = GetTickCount();
  EXPECT_TRUE(CloseApplication(L"TanduTestNoSuchClass", {dir / L"TanduTestNotRunning.exe"}));
  EXPECT_LT(ElapsedSince(start), 1000u);
}

// The caller's own process and windows are never closed, whatever its image: this test would
// end here otherwise.
TEST(CloseApplication, NeverEndsTheCallingProcess) {
  const std::wstring own = OwnImage();
  ASSERT_FALSE(own.empty());
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"TanduTestOwnClass";
  RegisterClassW(&wc);
  HWND ownWindow =
      CreateWindowW(L"TanduTestOwnClass", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
  ASSERT_NE(ownWindow, nullptr);

  const DWORD start = GetTickCount();
  EXPECT_TRUE(CloseApplication(L"TanduTestOwnClass", {own}));
  EXPECT_LT(ElapsedSince(start), 1000u) << "no close message, no wait";
  EXPECT_TRUE(IsWindow(ownWindow));
  DestroyWindow(ownWindow);
}

// The wait ends when the client has gone, well before the 2 s it may take at most.
TEST(CloseApplication, ClientThatClosesByItselfEndsTheWaitAtOnce) {
  RunningStandin client(L"TanduTestClient.exe", Standin::ClosesOnRequest);
  const DWORD start = GetTickCount();
  EXPECT_TRUE(CloseApplication(kClientClass, {client.Path()}));
  EXPECT_LT(ElapsedSince(start), 1500u);
  EXPECT_TRUE(client.Ended());
  EXPECT_FALSE(IsWindow(client.Window()));
  EXPECT_EQ(CountProcesses(L"TanduTestClient.exe"), 0);
}

TEST(CloseApplication, ClientIgnoringCloseIsTerminatedAfterTheGrace) {
  RunningStandin client(L"TanduTestClient.exe", Standin::IgnoresClose);
  const DWORD start = GetTickCount();
  EXPECT_TRUE(CloseApplication(kClientClass, {client.Path()}));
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
  EXPECT_TRUE(CloseApplication(kClientClass, {client.Path()}));
  EXPECT_LT(ElapsedSince(start), 10000u);
  EXPECT_TRUE(client.Ended());
  EXPECT_EQ(CountProcesses(L"TanduTestClient.exe"), 0);
}

// The image's full path decides, in any letter case and in either form of its names: a program of
// the same file name in another folder keeps running and keeps its window.
TEST(CloseApplication, OnlyTheCopyAtTheImagePathIsClosed) {
  const auto same = [](const std::wstring& path) { return path; };
  const auto capitals = [](const std::wstring& path) { return UpperCase(path); };
  const auto shortForm = [](const std::wstring& path) { return ShortPathName(path); };
  const struct {
    const char* name;
    std::wstring (*started)(const std::wstring& path);  // the path the client is started by
    std::wstring (*given)(const std::wstring& path);    // the path the caller names
  } cases[] = {
      {"as it is", same, same},
      {"named in capitals", same, capitals},
      {"named by its short form", same, shortForm},
      {"started by its short form", shortForm, same},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScratchDir folder(L"tandu client folder");  // blanks: the short form differs
    const std::wstring image = test::PlaceStandinClient(folder, L"Tandu.exe");
    ASSERT_FALSE(c.started(image).empty());
    ASSERT_FALSE(c.given(image).empty());
    RunningStandin installed(AtPath{c.started(image)}, Standin::ClosesOnRequest);
    RunningStandin elsewhere(L"Tandu.exe", Standin::ClosesOnRequest);

    EXPECT_TRUE(CloseApplication(kClientClass, {folder / L"Other.exe", c.given(image)}));
    EXPECT_TRUE(installed.Ended(5000));
    EXPECT_FALSE(elsewhere.Ended());
    EXPECT_TRUE(IsWindow(elsewhere.Window()));
  }
}

// A copy at the image path that runs in another session (another user's logon, which Wine never
// shows) is neither asked to close nor terminated.
TEST(CloseApplication, ACopyInAnotherSessionIsLeftAlone) {
  static DWORD otherSessionsProcess = 0;
  test::SavedGlobals saved(CloseApplicationServices);
  CloseApplicationServices.sessionOf = [](DWORD processId, DWORD& session) {
    if (!ProcessIdToSessionId(processId, &session)) return false;
    if (processId == otherSessionsProcess) session += 1;
    return true;
  };
  RunningStandin own(L"TanduTestClient.exe", Standin::ClosesOnRequest);
  RunningStandin other(AtPath{own.Path()}, Standin::ClosesOnRequest);
  otherSessionsProcess = other.ProcessId();

  EXPECT_TRUE(CloseApplication(kClientClass, {own.Path()}));
  EXPECT_TRUE(own.Ended());
  EXPECT_FALSE(other.Ended());
  EXPECT_TRUE(IsWindow(other.Window()));
}

// A copy that refuses the rights to end it (another user's, started elevated; Wine grants every
// right) is still asked to close and waited for; one that stays makes the answer false.
TEST(CloseApplication, ACopyOutOfReachIsAskedButNeverEnded) {
  static DWORD refusingProcess = 0;
  test::SavedGlobals saved(CloseApplicationServices);
  CloseApplicationServices.openProcess = [](DWORD access, DWORD processId) -> HANDLE {
    if (processId == refusingProcess && (access & PROCESS_TERMINATE)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    return OpenProcess(access, FALSE, processId);
  };
  const struct {
    Standin behaviour;
    bool closed;
  } cases[] = {{Standin::ClosesOnRequest, true}, {Standin::IgnoresClose, false}};
  for (const auto& c : cases) {
    RunningStandin client(L"TanduTestClient.exe", c.behaviour);
    refusingProcess = client.ProcessId();
    EXPECT_EQ(CloseApplication(kClientClass, {client.Path()}), c.closed);
    EXPECT_EQ(client.Ended(), c.closed);
  }
}

// The answer is false when a copy could not be ended (Wine ends whatever it is asked to).
TEST(CloseApplication, ACopyThatCannotBeEndedIsReported) {
  test::SavedGlobals saved(CloseApplicationServices);
  CloseApplicationServices.terminate = [](HANDLE) { return false; };
  RunningStandin client(L"TanduTestClient.exe", Standin::IgnoresClose);
  EXPECT_FALSE(CloseApplication(kClientClass, {client.Path()}));
  EXPECT_FALSE(client.Ended());
}

TEST(TerminateProcessesOfImages, EveryProcessOfTheImages) {
  RunningStandin first(L"TanduTestClient.exe", Standin::IgnoresClose);
  RunningStandin second(AtPath{first.Path()}, Standin::IgnoresClose);
  RunningStandin third(L"TanduTestThird.exe", Standin::IgnoresClose);
  RunningStandin other(L"TanduTestOther.exe", Standin::IgnoresClose);
  EXPECT_TRUE(TerminateProcessesOfImages({first.Path(), third.Path()}));
  EXPECT_TRUE(first.Ended());
  EXPECT_TRUE(second.Ended());
  EXPECT_TRUE(third.Ended());
  EXPECT_FALSE(other.Ended());
}

TEST(TerminateProcessesOfImages, NoMatchIsTrue) {
  test::ScratchDir dir;
  EXPECT_TRUE(TerminateProcessesOfImages({dir / L"TanduTestNotRunning.exe"}));
}

}  // namespace
}  // namespace tandu
