#include "sysutil/run_and_wait.h"
#include <gtest/gtest.h>

#include "process_test_support.h"

namespace tandu {
namespace {

using test::Quoted;

std::wstring SystemCmd() {
  wchar_t dir[MAX_PATH];
  UINT n = GetSystemDirectoryW(dir, MAX_PATH);
  return Quoted(std::wstring(dir, n) + L"\\cmd.exe");
}

struct RunCase {
  std::wstring arguments;
  bool expected;
};

TEST(RunAndWait, TrueOnlyForExitCodeZero) {
  // Exit codes are unsigned, so -1 comes back as 0xFFFFFFFF, which is not zero.
  const RunCase cases[] = {{L"/c exit 0", true}, {L"/c exit 3", false}, {L"/c exit -1", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(RunAndWait(SystemCmd() + L" " + c.arguments), c.expected) << test::Narrow(c.arguments);
  }
}

// All started, all waited for: each command line keeps its own answer, in order.
TEST(RunAllAndWait, OneAnswerPerCommandLine) {
  test::ScratchDir dir;
  EXPECT_EQ(RunAllAndWait({SystemCmd() + L" /c exit 0", SystemCmd() + L" /c exit 3", Quoted(dir / L"missing.exe"),
                           SystemCmd() + L" /c exit 0"}),
            (std::vector<bool>{true, false, false, true}));
  EXPECT_TRUE(RunAllAndWait({}).empty());
}

// An elevated child never works in the caller's folder (a Downloads folder the user controls).
TEST(RunAndWait, TheChildWorksInTheSystemFolder) {
  test::ScratchDir dir;
  wchar_t own[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, own), 0u);
  ASSERT_TRUE(SetCurrentDirectoryW(dir.Path().c_str()));
  const std::wstring record = dir / L"folder.txt";
  const bool ran = RunAndWait(SystemCmd() + L" /c cd > " + Quoted(record));
  SetCurrentDirectoryW(own);
  ASSERT_TRUE(ran);
  wchar_t system[MAX_PATH];
  const UINT n = GetSystemDirectoryW(system, MAX_PATH);
  EXPECT_EQ(test::ReadFileBytes(record), test::Narrow(std::wstring(system, n)) + "\r\n");
}

TEST(RunAndWait, MissingProgramFailsAtOnce) {
  test::ScratchDir dir;
  const DWORD start = GetTickCount();
  EXPECT_FALSE(RunAndWait(Quoted(dir / L"no such program.exe") + L" /s"));
  EXPECT_FALSE(RunAndWait(L""));
  EXPECT_LT(GetTickCount() - start, 1000u);
}

// While it waits, the caller's windows get their messages: here a timer of the calling thread
// is what closes the child.
TEST(RunAndWait, PumpsTheCallersMessagesWhileWaiting) {
  test::ScratchDir dir;
  const std::wstring client = test::PlaceStandinClient(dir, L"TanduTestRun.exe");
  int ticks = 0;
  test::MessageWindow timer([&](HWND, UINT msg, WPARAM, LPARAM) {
    if (msg != WM_TIMER) return;
    ++ticks;
    // Ticks that come before the child's window exists find nothing; a later tick looks again.
    if (HWND w = FindWindowW(L"fMain", nullptr)) PostMessageW(w, WM_CLOSE, 0, 0);
  });
  // Must be set before the call, because RunAndWait holds this thread while the child runs.
  SetTimer(timer.Get(), 1, 50, nullptr);
  EXPECT_TRUE(RunAndWait(Quoted(client) + L" -update"));
  KillTimer(timer.Get(), 1);
  EXPECT_GT(ticks, 0);
  EXPECT_EQ(test::ReadFileBytes(client + L".args"), "-update\r\n");
}

}  // namespace
}  // namespace tandu
