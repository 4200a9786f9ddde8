/*
 * Checks two steps that work through global state: turning the chosen language into a command-line
 * argument, and deciding whether a silent run may go on. SetLanguageArgument rewrites the global
 * LanguageArgument and records choices in the registry; PrepareSilentRun reads SilentMode and
 * PrevInstallDir and may publish a translation. The tests set these globals by hand and put them
 * back at their end, so a new test here must do the same.
 */
#include "app/run_modes.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "core/folders.h"
#include "i18n/translation.h"
#include "sysutil/registry.h"
#include "test_support.h"

using namespace tandu;
using tandu::test::Narrow;

namespace {

TEST(LanguageArgument, CarriesTheChosenLanguageAndRecordsIt) {
  tandu::test::RegKeyCleanup product(HKEY_LOCAL_MACHINE, L"Software\\Tandu");
  RegCloseKey([] {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Tandu", 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr,
                    &key, nullptr);
    return key;
  }());

  // The global is both template and result: "-lng%s" becomes "-lngcn" for Chinese. It must hold
  // the template again before another language can be filled in.
  LanguageArgument = L"-lng%s";
  SetLanguageArgument(true, lChinese, false);
  EXPECT_EQ(Narrow(LanguageArgument), "-lngcn");
  EXPECT_EQ(Narrow(ReadRegString(HKEY_LOCAL_MACHINE, L"Software\\Tandu", L"MultiLanguage")), "True");
  EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, L"Software\\Tandu", L"CheckMediaSearch"), L"");

  SetLanguageArgument(false, lFrench, true);
  EXPECT_EQ(LanguageArgument, L"");
  EXPECT_EQ(Narrow(ReadRegString(HKEY_LOCAL_MACHINE, L"Software\\Tandu", L"CheckMediaSearch")), "True");
  LanguageArgument = L"-lng%s";
}

TEST(SilentRunCheck, NeedsAnEarlierInstallationAndPublishesEnglish) {
  struct Case {
    bool silent;
    const wchar_t* previous;
    bool expected;
    bool published;
  };
  const Case cases[] = {
      {false, L"", true, false},  // outside a silent run: nothing to check, nothing done
      {true, L"", false, false},
      {true, L"C:\\Program Files (x86)\\Tandu\\", true, true},
  };
  const std::wstring savedPrevious = PrevInstallDir;
  for (const auto& c : cases) {
    // Drops the translation of the row before, which would otherwise pass for one published by
    // this row.
    FreeTranslation();
    SilentMode = c.silent;
    PrevInstallDir = c.previous;
    EXPECT_EQ(PrepareSilentRun(), c.expected);
    ASSERT_EQ(Translation() != nullptr, c.published);
    if (c.published) EXPECT_EQ(Translation()->Lang(), lEnglish);
  }
  SilentMode = false;
  PrevInstallDir = savedPrevious;
  FreeTranslation();
}

}  // namespace
