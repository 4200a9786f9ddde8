#include "sysutil/guid.h"

#include <gtest/gtest.h>

#include "test_support.h"

using namespace tandu;
using tandu::test::Narrow;

namespace {

TEST(NewGuidString, RegistryFormAndNewEachTime) {
  const std::wstring first = NewGuidString();
  const std::wstring second = NewGuidString();
  ASSERT_EQ(first.size(), 38u);
  EXPECT_NE(first, second);
  for (size_t i = 0; i < first.size(); ++i) {
    const wchar_t ch = first[i];
    if (i == 0)
      EXPECT_EQ(ch, L'{');
    else if (i == 37)
      EXPECT_EQ(ch, L'}');
    else if (i == 9 || i == 14 || i == 19 || i == 24)
      EXPECT_EQ(ch, L'-');
    else
      EXPECT_TRUE((ch >= L'0' && ch <= L'9') || (ch >= L'A' && ch <= L'F')) << Narrow(first);
  }
}

}  // namespace
