#include "app/run_modes.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <sddl.h>

#include "core/folders.h"
#include "i18n/translation.h"
#include "sysutil/folder_security.h"
#include "sysutil/registry.h"
#include "saved_globals.h"
#include "test_support.h"

using namespace tandu;
using tandu::test::Narrow;

namespace {

TEST(LanguageArgument, CarriesTheChosenLanguageAndRecordsIt) {
  tandu::test::RegKeyCleanup product(HKEY_LOCAL_MACHINE, L"Software\\Tandu");
  tandu::test::CreateRegKey(HKEY_LOCAL_MACHINE, L"Software\\Tandu");
  tandu::test::SavedGlobals saved(LanguageArgument);

  LanguageArgument = L"-lng%s";
  SetLanguageArgument(true, lChinese, false);
  EXPECT_EQ(Narrow(LanguageArgument), "-lngcn");
  EXPECT_EQ(Narrow(ReadRegString(HKEY_LOCAL_MACHINE, L"Software\\Tandu", L"MultiLanguage")), "True");
  EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, L"Software\\Tandu", L"CheckMediaSearch"), L"");

  SetLanguageArgument(false, lFrench, true);
  EXPECT_EQ(LanguageArgument, L"");
  EXPECT_EQ(Narrow(ReadRegString(HKEY_LOCAL_MACHINE, L"Software\\Tandu", L"CheckMediaSearch")), "True");
}

// The recorded folder must pass the location page's checks; then the update replaces the
// installation where it is (InstallDir becomes the recorded folder). One that fails changes
// nothing: InstallDir stays, no translation is published (and the client is not closed).
TEST(SilentRunCheck, NeedsAnEarlierInstallationInAFolderThatPassesTheChecks) {
  tandu::test::ScratchDir scratch;
  ASSERT_TRUE(CreateDirectoryW((scratch / L"Apps").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW((scratch / L"victim").c_str(), nullptr));
  ASSERT_TRUE(tandu::test::MakeLinuxLink(scratch / L"victim", scratch / L"link"));
  tandu::test::WriteFileBytes(scratch / L"file", "x");
  const std::wstring defaultDir = L"C:\\Program Files (x86)\\Tandu\\";
  struct Case {
    bool silent;
    std::wstring previous;
    bool expected;
    std::wstring installDir;
  };
  const Case cases[] = {
      {false, L"", true, defaultDir},  // outside a silent run: nothing to check, nothing done
      {true, L"", false, defaultDir},
      {true, defaultDir, true, defaultDir},
      {true, scratch / L"Apps\\Tandu\\", true, scratch / L"Apps\\Tandu\\"},  // where it is
      {true, scratch / L"Apps\\Tandu", true, scratch / L"Apps\\Tandu\\"},
      {true, scratch / L"link\\", false, defaultDir},         // a link
      {true, scratch / L"link\\Tandu\\", false, defaultDir},  // a link on the way
      {true, scratch / L"file\\Tandu\\", false, defaultDir},  // a file on the way
      {true, L"C:\\users\\..\\windows\\system32\\", false, defaultDir},
      {true, L"\\\\?\\C:\\windows\\system32\\", false, defaultDir},
      {true, L"C:/windows/system32/", false, defaultDir},
  };
  tandu::test::SavedGlobals saved(SilentMode, PrevInstallDir, InstallDir);
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.previous));
    FreeTranslation();
    SilentMode = c.silent;
    PrevInstallDir = c.previous;
    InstallDir = defaultDir;
    EXPECT_EQ(PrepareSilentRun(), c.expected);
    EXPECT_EQ(Narrow(InstallDir), Narrow(c.installDir));
    ASSERT_EQ(Translation() != nullptr, c.expected && c.silent);
    if (Translation()) {
      EXPECT_EQ(Translation()->Lang(), lEnglish);
    }
  }
  FreeTranslation();
}

// Recorded in a folder that others may change (the lists through the seam: everyone may modify
// it): the silent run ends without changing anything.
TEST(SilentRunCheck, ARecordedFolderOthersMayChangeIsNotUpdated) {
  tandu::test::ScratchDir scratch;
  ASSERT_TRUE(CreateDirectoryW((scratch / L"Tandu").c_str(), nullptr));
  tandu::test::SavedGlobals<SecurityCalls> security(SecurityServices);
  SecurityServices.getDacl = [](const std::wstring&, PACL* dacl, PSECURITY_DESCRIPTOR* sd) -> DWORD {
    ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;OICI;0x1301bf;;;AU)", SDDL_REVISION_1, sd, nullptr);
    BOOL present = FALSE, defaulted = FALSE;
    GetSecurityDescriptorDacl(*sd, &present, dacl, &defaulted);
    return ERROR_SUCCESS;
  };
  tandu::test::SavedGlobals saved(SilentMode, PrevInstallDir, InstallDir);
  FreeTranslation();
  SilentMode = true;
  PrevInstallDir = scratch / L"Tandu\\";
  InstallDir = L"C:\\Program Files (x86)\\Tandu\\";
  EXPECT_FALSE(PrepareSilentRun());
  EXPECT_EQ(Narrow(InstallDir), "C:\\Program Files (x86)\\Tandu\\");
  EXPECT_EQ(Translation(), nullptr);
}

}  // namespace
