#include "engine/server_registration.h"

#include <gtest/gtest.h>

#include "engine/platform_checks.h"
#include "sysutil/file_paths.h"
#include "sysutil/registry.h"
#include "test_support.h"

namespace tandu {
namespace {

const wchar_t kFixtureKey[] = L"Software\\TanduTests\\ServerFixture";

std::wstring FolderOf(UINT(WINAPI* query)(LPWSTR, UINT)) {
  wchar_t buf[MAX_PATH];
  return std::wstring(buf, query(buf, MAX_PATH)) + L"\\";
}

bool FixtureKeyExists() { return RegKeyExists(HKEY_CURRENT_USER, kFixtureKey, false); }

std::wstring SystemFolder() { return FolderOf(GetSystemDirectoryW); }

TEST(IsServerFile, DecidesByExtension) {
  const struct {
    const wchar_t* path;
    bool expected;
  } cases[] = {
      {L"C:\\x\\Extension.DLL", true}, {L"C:\\x\\Control.Ocx", true}, {L"C:\\x\\Tandu.exe", false},
      {L"C:\\x\\README", false},       {L"C:\\x.dll\\README", false}, {L"C:\\x\\Extension.dll.bak", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsServerFile(c.path), c.expected) << test::Narrow(c.path);
}

// A PE header of a library for the machine: "MZ", e_lfanew = 64, "PE\0\0", machine.
std::string PeHeader(WORD machine) {
  std::string pe(64 + 24, '\0');
  pe[0] = 'M', pe[1] = 'Z', pe[60] = 64;
  pe[64] = 'P', pe[65] = 'E', pe[68] = static_cast<char>(machine & 0xFF), pe[69] = static_cast<char>(machine >> 8);
  return pe;
}

// The tests run on 64-bit Windows: a 64-bit process reaches a 32-bit library's tool in the WOW64
// folder, a 32-bit process (under WOW64) a 64-bit library's through "Sysnative"; every other
// library gets the System folder's tool, as do files that are no library.
TEST(RegistrationTool, FullPathMatchingTheLibrarysWidth) {
  test::ScratchDir dir;
  test::WriteFileBytes(dir / L"lib32.dll", PeHeader(IMAGE_FILE_MACHINE_I386));
  test::WriteFileBytes(dir / L"lib64.dll", PeHeader(IMAGE_FILE_MACHINE_AMD64));
  test::WriteFileBytes(dir / L"text.dll", "not a library");

  const bool process64 = sizeof(void*) == 8;
  ASSERT_NE(process64, IsWow64());
  const std::wstring system = FolderOf(GetSystemDirectoryW) + L"regsvr32.exe";
  const std::wstring wow64 = FolderOf(GetSystemWow64DirectoryW) + L"regsvr32.exe";
  const std::wstring native = FolderOf(GetWindowsDirectoryW) + L"Sysnative\\regsvr32.exe";
  const struct {
    std::wstring library;
    std::wstring tool;
  } cases[] = {
      {test::ExeDir() + L"engine_server_v1.dll", system},  // built for this process's width
      {dir / L"lib32.dll", process64 ? wow64 : system},
      {dir / L"lib64.dll", process64 ? system : native},
      {dir / L"text.dll", system},
      {dir / L"missing.dll", system},
  };
  for (const auto& c : cases) EXPECT_EQ(RegistrationToolFor(c.library), c.tool) << test::Narrow(c.library);
}

// The tool's working folder is the System folder, never the setup's own (a Downloads folder).
TEST(ServerRegistration, RegistersThroughTheSystemToolAndUnregistersAgain) {
  test::RegKeyCleanup cleanup(HKEY_CURRENT_USER, L"Software\\TanduTests");
  test::ScratchDir dir(L"tandu reg");  // a blank in the path: the library's path is quoted
  const std::wstring library = dir / L"Extension.dll";
  ASSERT_TRUE(CopyFileW((test::ExeDir() + L"engine_server_v1.dll").c_str(), library.c_str(), FALSE));

  ASSERT_TRUE(RegisterServer(library));
  // The tool is not waited for.
  ASSERT_TRUE(test::WaitUntil("the fixture's registration",
                              [] { return !ReadRegString(HKEY_CURRENT_USER, kFixtureKey, L"Version").empty(); }));
  EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, kFixtureKey, L"Version"), L"1.2.0.15");
  EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, kFixtureKey, L"WorkingFolder"), ExcludeTrailingDelimiter(SystemFolder()));

  EXPECT_TRUE(UnregisterServer(library));
  EXPECT_FALSE(FixtureKeyExists());
}

// One pass: every library gets its own tool and its own answer; a missing library fails alone.
TEST(ServerRegistration, APassRegistersAndUnregistersEachLibraryWithItsOwnAnswer) {
  test::RegKeyCleanup cleanup(HKEY_CURRENT_USER, L"Software\\TanduTests");
  test::ScratchDir dir(L"tandu reg");
  const std::wstring library = dir / L"Extension.dll";
  ASSERT_TRUE(CopyFileW((test::ExeDir() + L"engine_server_v1.dll").c_str(), library.c_str(), FALSE));

  EXPECT_EQ(RegisterServers({library, dir / L"missing.dll"}), (std::vector<bool>{true, false}));
  EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, kFixtureKey, L"Version"), L"1.2.0.15") << "waited for";
  EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, kFixtureKey, L"WorkingFolder"), ExcludeTrailingDelimiter(SystemFolder()));

  EXPECT_EQ(UnregisterServers({dir / L"missing.dll", library}), (std::vector<bool>{false, true}));
  EXPECT_FALSE(FixtureKeyExists());
  EXPECT_TRUE(UnregisterServers({}).empty());
}

// Libraries whose unregistration never returns: their tools run side by side and are ended
// together once the bound has passed (made short here), so the pass takes the bound once, not
// once per library; each counts as failed, and a library beside them keeps its own answer. The
// bound still leaves the tools time to reach the library's entry: with a dozen tests beside it,
// Wine took over 3 s to start one.
TEST(ServerRegistration, HangingUnregistrationsAreEndedTogetherAfterTheBound) {
  test::RegKeyCleanup cleanup(HKEY_CURRENT_USER, L"Software\\TanduTests");
  test::ScratchDir dir;
  const std::wstring hangs[] = {dir / L"Hangs.dll", dir / L"Hangs too.dll"};
  for (const std::wstring& library : hangs) {
    ASSERT_TRUE(CopyFileW((test::ExeDir() + L"engine_server_hangs.dll").c_str(), library.c_str(), FALSE));
  }
  const std::wstring good = dir / L"Extension.dll";
  ASSERT_TRUE(CopyFileW((test::ExeDir() + L"engine_server_v1.dll").c_str(), good.c_str(), FALSE));

  constexpr DWORD kBoundMs = 10000;
  const DWORD start = GetTickCount();
  EXPECT_EQ(UnregisterServers({hangs[0], good, hangs[1]}, kBoundMs), (std::vector<bool>{false, true, false}));
  const DWORD elapsed = GetTickCount() - start;
  EXPECT_GE(elapsed, kBoundMs);
  EXPECT_LT(elapsed, 2 * kBoundMs - 1000) << "the tools ran one after another";

  // Each tool reached its library's entry and is gone now.
  for (const std::wstring& library : hangs) {
    const std::string pid = test::ReadFileBytes(library + L".pid");
    ASSERT_EQ(pid.size(), sizeof(DWORD)) << test::Narrow(library);
    const win::Handle tool(OpenProcess(SYNCHRONIZE, FALSE, *reinterpret_cast<const DWORD*>(pid.data())));
    if (tool) {
      EXPECT_EQ(WaitForSingleObject(tool.Get(), 0), WAIT_OBJECT_0);
    }
  }
}

TEST(ServerRegistration, UnregisteringAMissingLibraryFails) {
  test::ScratchDir dir;
  EXPECT_FALSE(UnregisterServer(dir / L"missing.dll"));
}

}  // namespace
}  // namespace tandu
