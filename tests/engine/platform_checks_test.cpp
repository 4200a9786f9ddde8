#include "engine/platform_checks.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "sysutil/registry.h"
#include "test_support.h"

namespace tandu {
namespace {

// The tests run in a 64-bit prefix: a 64-bit process is not under WOW64, a 32-bit one is, and
// both see 64-bit Windows (the manifest's "64" rows run, its "32" rows are skipped).
TEST(WinBit, BothWidthsSeeSixtyFourBitWindows) {
  // A pointer of 4 bytes means a 32-bit test program, which runs under WOW64 on 64-bit Windows.
  EXPECT_EQ(IsWow64(), sizeof(void*) == 4);
  EXPECT_EQ(GetWinBit(), wb64);
}

// The framework's keys under HKEY_LOCAL_MACHINE (32-bit view), removed before and after each
// test. The test prefix has none of them.
class DotNetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const wchar_t* key :
         {L"SOFTWARE\\Microsoft\\.NETFramework", L"SOFTWARE\\Microsoft\\NET Framework Setup",
          L"SOFTWARE\\Wow6432Node\\Microsoft\\NET Framework Setup",
          L"Software\\Microsoft\\Active Setup\\Installed Components\\{FDC11A6F-17D1-48f9-9EA3-9051954BAA24}",
          L"Software\\Microsoft\\Active Setup\\Installed Components\\{78705f0d-e8db-4b2d-8193-982bdda15ecd}"})
      cleanups_.push_back(std::make_unique<test::RegKeyCleanup>(HKEY_LOCAL_MACHINE, key));
  }

  static void CreateKey(const std::wstring& key) { ASSERT_TRUE(test::CreateRegKey(HKEY_LOCAL_MACHINE, key)); }
  static void SetString(const std::wstring& key, const wchar_t* name, const std::wstring& text) {
    ASSERT_EQ(test::SetRegString(HKEY_LOCAL_MACHINE, key, name, text), ERROR_SUCCESS);
  }
  static void SetInstall(const std::wstring& key, DWORD value) {
    ASSERT_EQ(test::SetRegDword(HKEY_LOCAL_MACHINE, key, L"Install", value), ERROR_SUCCESS);
  }
  // Where Windows keeps the 32-bit view's keys, written through the native view. A 32-bit process
  // that creates "Software\Wow6432Node\..." through its own view gets the key one Wow6432Node
  // deeper under Wine 8 (Windows, and Wine for a 64-bit process asking for the 32-bit view, do
  // not nest it), though opening that path finds the right key.
  static void SetInstallInWow6432Node(const std::wstring& key, DWORD value) {
    RegKey native;
    ASSERT_EQ(
        test::CreateRegKeyInNativeView(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Wow6432Node\\" + key, KEY_SET_VALUE, native),
        ERROR_SUCCESS);
    ASSERT_EQ(native.SetDword(L"Install", value), ERROR_SUCCESS);
  }

  // Clearing the vector destroys the guards, and with them go the keys they cover.
  std::vector<std::unique_ptr<test::RegKeyCleanup>> cleanups_;
};

const std::wstring kPolicy = L"SOFTWARE\\Microsoft\\.NETFramework\\policy\\";
const std::wstring kNdp = L"SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\";
const std::wstring kActive1 =
    L"Software\\Microsoft\\Active Setup\\Installed Components\\{FDC11A6F-17D1-48f9-9EA3-9051954BAA24}";
const std::wstring kActive2 =
    L"Software\\Microsoft\\Active Setup\\Installed Components\\{78705f0d-e8db-4b2d-8193-982bdda15ecd}";

enum class Kind { Key, Install, Wow6432NodeInstall, Version };
struct DotNetCase {
  const char* name;  // the row's test name
  Kind kind;
  std::wstring key;
  DWORD install;          // for Kind::Install
  std::wstring version;   // for Kind::Version
  TDotNetVersion expect;  // the one version found; dNAll: none
};
void PrintTo(const DotNetCase& c, std::ostream* os) { *os << c.name; }

// Each row sets one key or value; the version it stands for is found and no other.
class DotNetVersionTest : public DotNetTest, public ::testing::WithParamInterface<DotNetCase> {};

TEST_P(DotNetVersionTest, FoundByItsTestAndNoOther) {
  const DotNetCase& c = GetParam();
  if (c.kind == Kind::Key && !c.key.empty()) CreateKey(c.key);
  if (c.kind == Kind::Install) SetInstall(c.key, c.install);
  if (c.kind == Kind::Wow6432NodeInstall) SetInstallInWow6432Node(c.key, c.install);
  if (c.kind == Kind::Version) SetString(c.key, L"Version", c.version);
  EXPECT_TRUE(IsDotNetInstalled(dNAll));
  for (TDotNetVersion v : {dNv1, dNv2, dNv3, dNv4}) EXPECT_EQ(IsDotNetInstalled(v), v == c.expect) << "version " << v;
}

const DotNetCase kDotNetCases[] = {
    {"NoKeys", Kind::Key, L"", 0, L"", dNAll},
    {"V1Policy", Kind::Key, kPolicy + L"v1.1", 0, L"", dNv1},
    {"V1ActiveSetup1", Kind::Version, kActive1, 0, L"1.0.3705.2", dNv1},
    {"V1ActiveSetup1OtherBuild", Kind::Version, kActive1, 0, L"1.0.3705.1", dNAll},
    {"V1ActiveSetup2", Kind::Version, kActive2, 0, L"1.0.3705.0", dNv1},
    {"V1SetupIn32BitNode", Kind::Wow6432NodeInstall, L"Microsoft\\NET Framework Setup\\NDP\\v1.1.4322", 1, L"", dNv1},
    {"V1Setup", Kind::Install, kNdp + L"v1.1.4322", 1, L"", dNv1},
    {"V1SetupInstall2", Kind::Install, kNdp + L"v1.1.4322", 2, L"", dNAll},
    {"V1SetupInstallMinus1", Kind::Install, kNdp + L"v1.1.4322", 0xFFFFFFFF, L"", dNAll},
    {"V2Policy", Kind::Key, kPolicy + L"v2.0", 0, L"", dNv2},
    {"V2Setup", Kind::Install, kNdp + L"v2.0.50727", 1, L"", dNv2},
    {"V3Policy", Kind::Key, kPolicy + L"V3.0", 0, L"", dNv3},
    {"V30Setup", Kind::Install, kNdp + L"v3.0", 1, L"", dNv3},
    {"V35Setup", Kind::Install, kNdp + L"v3.5", 1, L"", dNv3},
    {"V4Policy", Kind::Key, kPolicy + L"v4.0", 0, L"", dNv4},
    {"V4Client", Kind::Install, kNdp + L"v4\\Client", 1, L"", dNv4},
    {"V4Full", Kind::Install, kNdp + L"v4\\Full", 1, L"", dNv4},
    {"PolicyKeyNotStartingWithV", Kind::Key, kPolicy + L"4.0", 0, L"", dNAll},
};
INSTANTIATE_TEST_SUITE_P(EachVersion, DotNetVersionTest, ::testing::ValuesIn(kDotNetCases),
                         [](const ::testing::TestParamInfo<DotNetCase>& info) { return std::string(info.param.name); });

// The same key and value name that count as version 4 when Install is the DWORD 1, so it is the
// value's type that decides here.
TEST_F(DotNetTest, InstallStoredAsTextDoesNotCount) {
  SetString(kNdp + L"v4\\Full", L"Install", L"1");
  EXPECT_FALSE(IsDotNetInstalled(dNv4));
}

TEST_F(DotNetTest, UnknownVersionIsNeverInstalled) {
  // With a version really present, the false result comes from the unknown number and not from an
  // empty registry.
  CreateKey(kPolicy + L"v4.0");
  EXPECT_FALSE(IsDotNetInstalled(static_cast<TDotNetVersion>(7)));
}

// With version 4 alone, the set of 2 and 4 passes as any-of and fails as all-of. An empty set
// gives false for any-of and true for all-of, and dNAll in a set satisfies any-of by itself.
TEST_F(DotNetTest, AnyOfAndAllOfWithOnlyVersion4) {
  SetInstall(kNdp + L"v4\\Full", 1);
  struct {
    TDotNetVersions set;
    bool all;
    bool expected;
  } const cases[] = {
      {{dNv2, dNv4}, false, true},  {{dNv2, dNv4}, true, false}, {{dNv4}, true, true},
      {{dNv1, dNv2}, false, false}, {{}, false, false},          {{}, true, true},
      {{dNAll, dNv2}, false, true},
  };
  for (const auto& c : cases) EXPECT_EQ(DotNetVersionsInstalled(c.set, c.all), c.expected);
}

}  // namespace
}  // namespace tandu
