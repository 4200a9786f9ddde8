/*
 * Checks SafeFormat against a table of formats, arguments and expected texts. Each row goes
 * through Apply, which turns its argument vector into a braced list.
 */
#include "sysutil/safe_format.h"
#include <gtest/gtest.h>

#include <vector>

#include "test_support.h"

namespace tandu {
namespace {

struct FormatCase {
  std::wstring format;
  std::vector<std::wstring> args;
  std::wstring expected;
};

// A braced list has its length fixed in the source, so each count needs its own call. A row with
// more than two arguments would lose the rest silently.
std::wstring Apply(const FormatCase& c) {
  switch (c.args.size()) {
    case 0: return SafeFormat(c.format, {});
    case 1: return SafeFormat(c.format, {c.args[0]});
    default: return SafeFormat(c.format, {c.args[0], c.args[1]});
  }
}

TEST(SafeFormat, FormatsOrAnswersTheFormatItself) {
  // %d takes its number as text: "42" fits, while "de" and an empty string make the whole format
  // come back.
  const std::vector<FormatCase> cases = {
      {L"-lng%s", {L"de"}, L"-lngde"},
      {L"no placeholder", {}, L"no placeholder"},
      {L"no placeholder", {L"extra"}, L"no placeholder"},
      {L"%s and %s", {L"a", L"b"}, L"a and b"},
      {L"%d%%", {L"42"}, L"42%"},
      {L"%d", {L"-3"}, L"-3"},
      {L"100%%", {}, L"100%"},
      {L"%s", {L"%s%d"}, L"%s%d"},  // arguments are not formatted again
      {L"", {}, L""},
      // Broken formats come back unchanged.
      {L"-lng%s", {}, L"-lng%s"},
      {L"%s %s", {L"a"}, L"%s %s"},
      {L"-lng%x", {L"de"}, L"-lng%x"},
      {L"-lng%5s", {L"de"}, L"-lng%5s"},
      {L"ends with %", {}, L"ends with %"},
      {L"%d", {L"de"}, L"%d"},
      {L"%d", {L""}, L"%d"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(test::Narrow(Apply(c)), test::Narrow(c.expected)) << test::Narrow(c.format);
  }
}

}  // namespace
}  // namespace tandu
