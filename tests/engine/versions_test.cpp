/*
 * Tables of cases pin down how version text is parsed and how two versions are ordered, and a last
 * test applies parsing and SameVersion to the version resources of real libraries. A failed parse
 * must leave its output alone, and SameVersion must agree with CompareVersions returning 0.
 */
#include "engine/versions.h"

#include <gtest/gtest.h>

#include <climits>

#include "sysutil/file_version.h"
#include "test_support.h"

namespace tandu {
namespace {

struct ParseCase {
  const wchar_t* text;
  bool ok;
  TVersionNumbers expected;
};

TEST(ParseVersion, ReadsEveryForm) {
  // Dotted text fills the parts from the left and missing ones become 0. A run of several digits
  // without dots is split: one digit for each of the first three parts and the rest for Build, so
  // 12345 gives 1, 2, 3, 45 and 123 gives Build 0.
  const ParseCase cases[] = {
      {L"1.2.3.4", true, {1, 2, 3, 4}},
      {L"v.2.5", true, {2, 5, 0, 0}},
      {L"V3", true, {3, 0, 0, 0}},
      {L"1234", true, {1, 2, 3, 4}},
      {L"12345", true, {1, 2, 3, 45}},
      {L"123", true, {1, 2, 3, 0}},
      {L"1.", true, {1, 0, 0, 0}},
      {L"10.20.30", true, {10, 20, 30, 0}},
      {L"V.v7", true, {7, 0, 0, 0}},
      {L"1.2.3.4.5", false, {}},
      {L"1, 2, 0, 15", false, {}},
      {L"", false, {}},
      {L"v", false, {}},
      {L"v.", false, {}},
      {L".5", false, {}},
      {L"1.x", false, {}},
      {L"12a4", false, {}},
      {L"1.99999999999", false, {}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(test::Narrow(c.text));
    TVersionNumbers v{-1, -1, -1, -1};
    ASSERT_EQ(ParseVersion(c.text, v), c.ok);
    if (!c.ok) {
      EXPECT_EQ(v.Major, -1) << "left untouched on failure";
      continue;
    }
    EXPECT_EQ(v.Major, c.expected.Major);
    EXPECT_EQ(v.Minor, c.expected.Minor);
    EXPECT_EQ(v.Release, c.expected.Release);
    EXPECT_EQ(v.Build, c.expected.Build);
  }
}

struct CompareCase {
  TVersionNumbers a, b;
  bool ignoreBuild;
  int expected;
};

TEST(CompareVersions, FirstDifferingPartDecides) {
  const CompareCase cases[] = {
      {{3, 0, 0, 0}, {1, 9, 9, 9}, false, 2},
      {{1, 2, 9, 9}, {1, 5, 0, 0}, false, -3},
      {{1, 2, 3, 0}, {1, 2, 1, 9}, false, 2},
      {{1, 2, 3, 4}, {1, 2, 3, 5}, false, -1},
      {{1, 2, 3, 4}, {1, 2, 3, 5}, true, 0},
      {{1, 2, 3, 4}, {1, 2, 3, 4}, false, 0},
      {{INT32_MIN, 0, 0, 0}, {INT32_MAX, 0, 0, 0}, false, INT_MIN},  // sign kept where the difference overflows
  };
  for (const CompareCase& c : cases) {
    EXPECT_EQ(CompareVersions(c.a, c.b, c.ignoreBuild), c.expected);
    EXPECT_EQ(SameVersion(c.a, c.b, c.ignoreBuild), c.expected == 0);
  }
}

TEST(SameVersion, ToldFromTheLibrariesVersionResources) {
  TVersionNumbers v1, v1again, v2;
  ASSERT_TRUE(ParseVersion(GetFileVersionString(test::ExeDir() + L"engine_server_v1.dll"), v1));
  ASSERT_TRUE(ParseVersion(GetFileVersionString(test::ExeDir() + L"engine_server_v1.dll"), v1again));
  ASSERT_TRUE(ParseVersion(GetFileVersionString(test::ExeDir() + L"engine_server_v2.dll"), v2));
  EXPECT_TRUE(SameVersion(v1, v1again, false));
  // This check and the next hold together only when v1 and v2 differ in Build alone.
  EXPECT_FALSE(SameVersion(v1, v2, false));
  EXPECT_TRUE(SameVersion(v1, v2, true));
}

}  // namespace
}  // namespace tandu
