#include "engine/shell_link.h"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include "sysutil/win_handles.h"
#include "test_support.h"

namespace tandu {
namespace {

struct LinkContents {
  std::wstring target, arguments, workingDir, description, iconFile;
  // -1 marks a value that was not read; 0 would pass for a real icon index or for SW_HIDE.
  int iconIndex = -1;
  int showCmd = -1;
};

LinkContents ReadLink(const std::wstring& linkFile) {
  // Declared before the interface pointers, so it is destroyed after them: interfaces must be
  // released while COM is still initialised.
  win::ComInit com;
  win::ComPtr<IShellLinkW> link;
  win::ComPtr<IPersistFile> file;
  LinkContents c;
  EXPECT_HRESULT_SUCCEEDED(
      CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.PutVoid()));
  // EXPECT does not stop the function, so a failed creation returns here before the null pointer
  // is used; the caller's comparisons then fail on the defaults.
  if (!link) return c;
  EXPECT_HRESULT_SUCCEEDED(link->QueryInterface(IID_IPersistFile, file.PutVoid()));
  EXPECT_HRESULT_SUCCEEDED(file->Load(linkFile.c_str(), STGM_READ));
  wchar_t buf[MAX_PATH * 2];
  if (SUCCEEDED(link->GetPath(buf, MAX_PATH, nullptr, SLGP_RAWPATH))) c.target = buf;
  if (SUCCEEDED(link->GetArguments(buf, ARRAYSIZE(buf)))) c.arguments = buf;
  if (SUCCEEDED(link->GetWorkingDirectory(buf, ARRAYSIZE(buf)))) c.workingDir = buf;
  if (SUCCEEDED(link->GetDescription(buf, ARRAYSIZE(buf)))) c.description = buf;
  if (SUCCEEDED(link->GetIconLocation(buf, ARRAYSIZE(buf), &c.iconIndex))) c.iconFile = buf;
  link->GetShowCmd(&c.showCmd);
  return c;
}

TEST(CreateShellLink, WritesEveryPartAndReadsBack) {
  test::ScratchDir dir(L"tandu link");
  const std::wstring target = dir / L"Tandu.exe", icon = dir / L"Icons.dll";
  test::WriteFileBytes(target, "MZ");
  test::WriteFileBytes(icon, "MZ");
  const std::wstring linkFile = dir / L"Tandu.lnk";

  // The working directory is passed without the scratch path's last character, its trailing
  // backslash, and must read back in that form.
  CreateShellLink(linkFile, 3, SW_SHOWNORMAL, target, L"-startup -lng en", dir.Path().substr(0, dir.Path().size() - 1),
                  L"Sync your files", icon);

  ASSERT_TRUE(test::FileExists(linkFile));
  const LinkContents c = ReadLink(linkFile);
  EXPECT_EQ(c.target, target);
  EXPECT_EQ(c.arguments, L"-startup -lng en");
  EXPECT_EQ(c.workingDir, dir.Path().substr(0, dir.Path().size() - 1));
  EXPECT_EQ(c.description, L"Sync your files");
  EXPECT_EQ(c.iconFile, icon);
  EXPECT_EQ(c.iconIndex, 3);
  EXPECT_EQ(c.showCmd, SW_SHOWNORMAL);
}

TEST(CreateShellLink, ThrowsWhenTheLinkCannotBeSaved) {
  test::ScratchDir dir;
  try {
    CreateShellLink(dir / L"no such folder\\Tandu.lnk", 0, SW_SHOWNORMAL, dir / L"Tandu.exe", L"", dir.Path(), L"",
                    L"");
    ADD_FAILURE() << "no exception";
  } catch (const ShellLinkError& e) {
    EXPECT_STREQ(e.what(), "shell link save");
    EXPECT_TRUE(FAILED(e.Result())) << std::hex << e.Result();
  }
}

}  // namespace
}  // namespace tandu
