// The built TanduSetup.exe of both widths as Explorer and the elevation prompt see it: its
// version resource read back with the setup's own version reader, the same version as the
// client program it carries, and the manifest's assembly version.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "sysutil/file_version.h"
#include "test_support.h"

using tandu::test::Narrow;

namespace {

// A path of the build machine as Wine shows it (drive Z: is the file system's root).
std::wstring FromBuildMachine(std::wstring path) {
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  return L"Z:" + path;
}

// The manifest resource of an executable, read as data; "" when it has none.
std::string ManifestOf(const std::wstring& exe) {
  HMODULE module = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!module) return {};
  std::string text;
  if (HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST)) {
    if (HGLOBAL loaded = LoadResource(module, found))
      text.assign(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found));
  }
  FreeLibrary(module);
  return text;
}

struct BuiltSetup {
  const char* width;
  std::wstring path;
};

TEST(SetupVersion, ResourceCarriesTheProductAndTheClientsVersion) {
  const std::wstring clientVersion = tandu::GetFileVersionString(FromBuildMachine(TANDU_CLIENT_PROGRAM));
  ASSERT_EQ(Narrow(clientVersion), TANDU_EXPECTED_VERSION) << "the stand-in client carries the payload's version";
  const BuiltSetup setups[] = {{"x64", tandu::test::ExeDir() + L"TanduSetup.exe"},
                               {"x86", FromBuildMachine(TANDU_X86_SETUP)}};
  for (const BuiltSetup& setup : setups) {
    SCOPED_TRACE(setup.width);
    tandu::TFileVersionInfo info;
    tandu::ReadFileVersionInfo(setup.path, info);
    EXPECT_EQ(info.FileVersion, clientVersion);
    EXPECT_EQ(info.ProductVersion, clientVersion);
    EXPECT_EQ(info.ProductName, TANDU_PRODUCT_NAME);
    EXPECT_EQ(info.CompanyName, TANDU_COMPANY_NAME);
    EXPECT_EQ(info.FileDescription, TANDU_SETUP_DESCRIPTION);
    EXPECT_EQ(info.LegalCopyright, TANDU_LEGAL_COPYRIGHT);
    EXPECT_EQ(info.OriginalFileName, L"TanduSetup.exe");
    EXPECT_EQ(info.FileFunction, L"Application");
    EXPECT_FALSE(info.DebugBuild || info.PreRelease || info.PrivateBuild || info.SpecialBuild);

    const std::string manifest = ManifestOf(setup.path);
    EXPECT_NE(manifest.find("name=\"Tandu.Setup\" version=\"" TANDU_EXPECTED_VERSION "\""), std::string::npos)
        << manifest;
    EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos);
  }
}

}  // namespace
