#include "engine/install_manifest.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "test_support.h"

using namespace tandu;
using tandu::test::Narrow;

namespace {

std::string Codes(const TInstallActionList& list) {
  std::string codes;
  for (int i = 0; i < list.Count(); ++i) codes += std::to_string(list.GetAction(i)->ActionType()) + " ";
  return codes;
}

TEST(Manifest, FiftySevenActionsInTheirOrder) {
  ResetManifest();
  BuildManifest();
  ASSERT_EQ(InstallActions.Count(), 57);
  // Folder, sixteen files, folder, four icons, folder, eighteen languages, uninstaller, data
  // folder, Start-menu folder (kept), four shortcuts (kept), nine registry values.
  std::string expected = "14 ";
  for (int i = 0; i < 16; ++i) expected += "11 ";
  expected += "14 11 11 11 11 14 ";
  for (int i = 0; i < 18; ++i) expected += "11 ";
  expected += "11 14 19 17 17 17 17 ";
  for (int i = 0; i < 9; ++i) expected += "13 ";
  EXPECT_EQ(Codes(InstallActions), expected);

  auto* client = dynamic_cast<TCopyFileAction*>(InstallActions.GetAction(1));
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(Narrow(client->ResName), "FILE0");
  EXPECT_EQ(Narrow(client->InstallToDir + client->InstallRelFileName), "$INSTALLDIR$Tandu.exe");
  EXPECT_EQ(Narrow(client->FileInArcRelName), "Lumo.exe");
  auto* net4 = dynamic_cast<TCopyFileAction*>(InstallActions.GetAction(4));
  EXPECT_EQ(Narrow(net4->FileInArcRelName), "sqlite3-64-net4.dll");
  EXPECT_TRUE(net4->DotNetVersion.Contains(dNv4));
  EXPECT_FALSE(net4->AddResultToDetails);
  auto* uninstaller = dynamic_cast<TCopyFileAction*>(InstallActions.GetAction(41));
  EXPECT_EQ(Narrow(uninstaller->ResName), "FILE38");

  auto* guid = dynamic_cast<TWriteToRegAction*>(InstallActions.GetAction(50));
  ASSERT_NE(guid, nullptr);
  EXPECT_EQ(Narrow(guid->Name), "guid");
  ASSERT_EQ(guid->ValueStr.size(), 38u);
  EXPECT_EQ(guid->ValueStr.front(), L'{');
  for (wchar_t ch : guid->ValueStr) EXPECT_FALSE(ch >= L'a' && ch <= L'f');
  auto* run = dynamic_cast<TWriteToRegAction*>(InstallActions.GetAction(51));
  EXPECT_EQ(Narrow(run->ValueStr), "\"$INSTALLDIR$$PROGNAME$.exe\" -startup");

  BuildManifest();  // a second initialisation does nothing
  EXPECT_EQ(InstallActions.Count(), 57);
}

TEST(Manifest, UninstallListHasTheCloudFolderLinesOnlyWhenTheFolderExists) {
  tandu::test::RegKeyCleanup folderPath(HKEY_CURRENT_USER, L"Software\\Tandu\\FolderPath");
  tandu::test::ScratchDir cloud(L"cloud");

  ResetManifest();
  BuildManifest();
  ASSERT_EQ(UninstallList.size(), 57u);
  EXPECT_EQ(Narrow(UninstallList[0]),
            "1338*2147483650*Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved*"
            "{5A3E0C11-7B2D-4C8E-9F01-2D6B7A4E9C30}");
  EXPECT_EQ(Narrow(UninstallList[6]), "16$FAVORITES$Tandu.lnk");
  EXPECT_EQ(Narrow(UninstallList[7]), "1310*2147483649*SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run*$PROGNAME$");
  EXPECT_EQ(Narrow(UninstallList[9]), "11$WINDIR$Prefetch\\Tandu*.pf");
  EXPECT_EQ(Narrow(UninstallList[17]), "11*$INSTALLDIR$Extension.dll");
  EXPECT_EQ(Narrow(UninstallList[20]), "11*$INSTALLDIR$Extension.dll");
  EXPECT_EQ(Narrow(UninstallList[30]), "14$INSTALLDIR$Icon");
  EXPECT_EQ(Narrow(UninstallList[31]), "16$INSTALLDIR$Language\\arabic.xml");
  EXPECT_EQ(Narrow(UninstallList[49]), "19$INSTALLDIR$Language");
  EXPECT_EQ(Narrow(UninstallList[51]), "14$INSTALLDIR$");
  EXPECT_EQ(Narrow(UninstallList[52]), "131*2147483650*Software\\Tandu**");
  EXPECT_EQ(Narrow(UninstallList[56]), "135*2147483649*Software\\Microsoft\\Windows\\CurrentVersion\\Run*Tandu");

  // The client records its folder under a numbered value; "Default" is not a number.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Tandu\\FolderPath", 0, nullptr, 0,
                            KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const std::wstring folder = cloud.Path().substr(0, cloud.Path().size() - 1);
  RegSetValueExW(key, L"Default", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"C:\\nowhere"), 22);
  RegSetValueExW(key, L"1", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                 static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);

  ResetManifest();
  BuildManifest();
  ASSERT_EQ(UninstallList.size(), 60u);
  EXPECT_EQ(Narrow(UninstallList[9]), "11" + Narrow(cloud.Path()) + "Getting Started with Tandu.lnk");
  EXPECT_EQ(Narrow(UninstallList[10]), "11" + Narrow(cloud.Path()) + "desktop.ini");
  EXPECT_EQ(Narrow(UninstallList[11]), "11" + Narrow(cloud.Path()) + "More Storage.url");
  EXPECT_EQ(Narrow(UninstallList[12]), "11$WINDIR$Prefetch\\Tandu*.pf");
  ResetManifest();
}

}  // namespace
