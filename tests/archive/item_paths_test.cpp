// The string rules that keep an item's path below its extraction folder.
#include "archive/item_paths.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace tandu::test {
namespace {

// Verdicts come from the text alone. A ".." step is refused even where the path would end at the
// target itself, as in "a\..". A device name counts up to its first dot, so "con.txt.bak" is
// invalid while "COM10" and "console" pass.
TEST(ItemPaths, VerdictForEachKindOfName) {
  using V = ItemPathVerdict;
  struct Case {
    const wchar_t* path;
    V verdict;
  } cases[] = {
      {L"docs\\readme.txt", V::kSafe},
      {L"a..b\\.hidden\\x..", V::kSafe},
      {L"\u00DCn\u00EFc\u00F6d\u00E9\\console\\icon.txt", V::kSafe},
      {L"con.txt.bak", V::kInvalidName},
      {L"COM10", V::kSafe},
      {L"..\\evil.txt", V::kLeavesTarget},
      {L"a/../../evil.txt", V::kLeavesTarget},
      {L"a\\..", V::kLeavesTarget},
      {L"a\\...\\b", V::kLeavesTarget},
      {L"a\\. .\\b", V::kLeavesTarget},
      {L"\\abs\\v.txt", V::kLeavesTarget},
      {L"/abs/v.txt", V::kLeavesTarget},
      {L"C:\\y.txt", V::kLeavesTarget},
      {L"C:y.txt", V::kLeavesTarget},
      {L"\\\\server\\share\\z.txt", V::kLeavesTarget},
      {L"\\\\?\\C:\\w.txt", V::kLeavesTarget},
      {L"\\\\.\\COM1", V::kLeavesTarget},
      {L"file.txt:hidden", V::kLeavesTarget},
      {L"CON", V::kInvalidName},
      {L"nul.txt", V::kInvalidName},
      {L"sub\\Com1", V::kInvalidName},
      {L"LPT9.log.txt", V::kInvalidName},
      {L"aux .txt", V::kInvalidName},
      {L"CONOUT$", V::kInvalidName},
      {L"COM\u00B9", V::kInvalidName},
      {L"*.txt", V::kInvalidName},
      {L"a?.txt", V::kInvalidName},
      {L"a<b>|\"c", V::kInvalidName},
      {L"tab\there", V::kInvalidName},
      {L"", V::kInvalidName},
      {L"\\", V::kLeavesTarget},
  };
  for (const Case& c : cases) EXPECT_EQ(c.verdict, CheckItemPath(c.path)) << Narrow(c.path);
}

TEST(ItemPaths, ResolvesInsideComparesFullPaths) {
  // The trailing backslash keeps the sibling "C:\targetx" from matching as a prefix.
  const std::wstring base = L"C:\\target\\";
  EXPECT_TRUE(ResolvesInside(base, L"C:\\target\\a\\b.txt"));
  EXPECT_TRUE(ResolvesInside(base, L"c:\\TARGET\\b.txt"));
  // Starts with the base as text but resolves to "C:\b.txt", so the comparison must follow
  // resolution.
  EXPECT_FALSE(ResolvesInside(base, L"C:\\target\\..\\b.txt"));
  EXPECT_FALSE(ResolvesInside(base, L"C:\\targetx\\b.txt"));
  // The base itself is not inside: an item needs a name below it.
  EXPECT_FALSE(ResolvesInside(base, L"C:\\target\\"));
  // An empty base must contain nothing, though as a plain prefix it would match any path.
  EXPECT_FALSE(ResolvesInside(L"", L"C:\\target\\a"));
}

}  // namespace
}  // namespace tandu::test
