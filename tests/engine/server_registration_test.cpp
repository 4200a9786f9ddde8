#include "engine/server_registration.h"

#include <gtest/gtest.h>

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

TEST(RegistrationTool, FullPathMatchingTheLibrarysWidth) {
  test::ScratchDir dir;
  // A PE header of a 32-bit library: "MZ", e_lfanew = 64, "PE\0\0", machine i386.
  std::string pe32(64 + 24, '\0');
  pe32[0] = 'M', pe32[1] = 'Z', pe32[60] = 64;
  pe32[64] = 'P', pe32[65] = 'E', pe32[68] = '\x4c', pe32[69] = '\x01';
  test::WriteFileBytes(dir / L"lib32.dll", pe32);
  test::WriteFileBytes(dir / L"text.dll", "not a library");

  const std::wstring native = FolderOf(GetSystemDirectoryW) + L"regsvr32.exe";
  EXPECT_EQ(RegistrationToolFor(test::ExeDir() + L"engine_server_v1.dll"), native);
  EXPECT_EQ(RegistrationToolFor(dir / L"lib32.dll"), FolderOf(GetSystemWow64DirectoryW) + L"regsvr32.exe");
  EXPECT_EQ(RegistrationToolFor(dir / L"text.dll"), native);
  EXPECT_EQ(RegistrationToolFor(dir / L"missing.dll"), native);
}

TEST(ServerRegistration, RegistersThroughTheSystemToolAndUnregistersAgain) {
  test::RegKeyCleanup cleanup(HKEY_CURRENT_USER, L"Software\\TanduTests");
  test::ScratchDir dir(L"tandu reg");  // a blank in the path: the library's path is quoted
  const std::wstring library = dir / L"Extension.dll";
  ASSERT_TRUE(CopyFileW((test::ExeDir() + L"engine_server_v1.dll").c_str(), library.c_str(), FALSE));

  ASSERT_TRUE(RegisterServer(library));
  for (int i = 0; i < 300 && !FixtureKeyExists(); ++i) Sleep(50);  // the tool is not waited for
  ASSERT_TRUE(FixtureKeyExists());
  EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, kFixtureKey, L"Version"), L"1.2.0.15");

  EXPECT_TRUE(UnregisterServer(library));
  EXPECT_FALSE(FixtureKeyExists());
}

// A library whose unregistration never returns: the tool is ended once the bound has passed
// (made short here) and the unregistration counts as failed.
TEST(ServerRegistration, HangingUnregistrationIsEndedAfterTheBound) {
  test::ScratchDir dir;
  const std::wstring library = dir / L"Hangs.dll";
  ASSERT_TRUE(CopyFileW((test::ExeDir() + L"engine_server_hangs.dll").c_str(), library.c_str(), FALSE));

  const DWORD start = GetTickCount();
  EXPECT_FALSE(UnregisterServer(library, 3000));
  const DWORD elapsed = GetTickCount() - start;
  EXPECT_GE(elapsed, 3000u);
  EXPECT_LT(elapsed, 20000u);

  // The tool reached the library's entry and is gone now.
  const std::string pid = test::ReadFileBytes(library + L".pid");
  ASSERT_EQ(pid.size(), sizeof(DWORD));
  const win::Handle tool(OpenProcess(SYNCHRONIZE, FALSE, *reinterpret_cast<const DWORD*>(pid.data())));
  if (tool) EXPECT_EQ(WaitForSingleObject(tool.Get(), 0), WAIT_OBJECT_0);
}

TEST(ServerRegistration, UnregisteringAMissingLibraryFails) {
  test::ScratchDir dir;
  EXPECT_FALSE(UnregisterServer(dir / L"missing.dll"));
}

}  // namespace
}  // namespace tandu
