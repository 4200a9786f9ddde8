#include "core/client.h"

#include <gtest/gtest.h>

#include "core/folders.h"
#include "saved_globals.h"

namespace tandu {
namespace {

// The copies a run closes: the recorded installation's client and the installation folder's,
// once when both name the same folder in any letter case or without its trailing delimiter.
TEST(ClientImagePaths, TheRecordedAndTheInstallationFoldersClient) {
  test::SavedGlobals saved(PrevInstallDir, InstallDir);
  const struct {
    const wchar_t* previous;
    const wchar_t* install;
    std::vector<std::wstring> expected;
  } cases[] = {
      {L"", L"C:\\Program Files\\Tandu\\", {L"C:\\Program Files\\Tandu\\Tandu.exe"}},
      {L"D:\\Apps\\Tandu\\",
       L"C:\\Program Files\\Tandu\\",
       {L"D:\\Apps\\Tandu\\Tandu.exe", L"C:\\Program Files\\Tandu\\Tandu.exe"}},
      {L"c:\\program files\\tandu\\", L"C:\\Program Files\\Tandu\\", {L"c:\\program files\\tandu\\Tandu.exe"}},
      {L"D:\\Apps\\Tandu", L"", {L"D:\\Apps\\Tandu\\Tandu.exe"}},
  };
  for (const auto& c : cases) {
    PrevInstallDir = c.previous;
    InstallDir = c.install;
    EXPECT_EQ(ClientImagePaths(), c.expected) << c.previous << " " << c.install;
  }
}

}  // namespace
}  // namespace tandu
