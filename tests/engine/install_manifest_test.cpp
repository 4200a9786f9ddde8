#include "engine/install_manifest.h"
#include "engine/copy_file_action.h"
#include "engine/registry_action.h"
#include "core/folders.h"
#include "sysutil/file_paths.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include "core/folders.h"
#include "saved_globals.h"
#include "test_support.h"

using namespace tandu;
using tandu::test::Narrow;

namespace {

// Writes each action type as a decimal number followed by a space: a folder and two files give "14
// 11 11 ". An expected string must therefore end in a space too.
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
  // The placeholder runs straight into the file name, so the folder it stands for has to end in a
  // backslash.
  EXPECT_EQ(Narrow(client->InstallToDir + client->InstallRelFileName), "$INSTALLDIR$Tandu.exe");
  EXPECT_EQ(Narrow(client->FileInArcRelName), "Lumo.exe");
  auto* net4 = dynamic_cast<TCopyFileAction*>(InstallActions.GetAction(4));
  EXPECT_EQ(Narrow(net4->FileInArcRelName), "sqlite3-64-net4.dll");
  EXPECT_TRUE(net4->DotNetVersion.Contains(dNv4));
  EXPECT_FALSE(net4->AddResultToDetails);
  // Resource numbers count only the copied files: 16 program files, 4 icons and 18 languages take
  // FILE0 to FILE37, which leaves FILE38. The action index is 41 because three folder actions come
  // before it.
  auto* uninstaller = dynamic_cast<TCopyFileAction*>(InstallActions.GetAction(41));
  EXPECT_EQ(Narrow(uninstaller->ResName), "FILE38");

  auto* guid = dynamic_cast<TWriteToRegAction*>(InstallActions.GetAction(50));
  ASSERT_NE(guid, nullptr);
  EXPECT_EQ(Narrow(guid->Name), "guid");
  // A GUID in braces is 36 characters plus 2. The loop below then rejects lower-case hex digits.
  ASSERT_EQ(guid->ValueStr.size(), 38u);
  EXPECT_EQ(guid->ValueStr.front(), L'{');
  for (wchar_t ch : guid->ValueStr) EXPECT_FALSE(ch >= L'a' && ch <= L'f');
  auto* run = dynamic_cast<TWriteToRegAction*>(InstallActions.GetAction(51));
  EXPECT_EQ(Narrow(run->ValueStr), "\"$INSTALLDIR$$PROGNAME$.exe\" -startup");

  BuildManifest();  // a second initialisation does nothing
  EXPECT_EQ(InstallActions.Count(), 57);
}

// The programs list runs UninstallString as a command line: parsed as Windows parses one, it names
// the uninstaller as one program, never a shorter path up to a blank ("D:\My.exe").
TEST(Manifest, UninstallStringStartsTheUninstallerWhereverItIs) {
  ResetManifest();
  BuildManifest();
  auto* uninstall = dynamic_cast<TWriteToRegAction*>(InstallActions.GetAction(54));
  ASSERT_NE(uninstall, nullptr);
  ASSERT_EQ(Narrow(uninstall->Name), "UninstallString");
  tandu::test::SavedGlobals saved(InstallDir);
  for (const wchar_t* dir : {L"D:\\My Apps\\Tandu\\", L"C:\\Program Files (x86)\\Tandu\\", L"C:\\Tandu\\"}) {
    SCOPED_TRACE(Narrow(dir));
    InstallDir = dir;
    const std::wstring command = ExpandMacros(uninstall->ValueStr);
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(command.c_str(), &count);
    ASSERT_NE(args, nullptr);
    ASSERT_EQ(count, 1) << Narrow(command);
    EXPECT_EQ(Narrow(args[0]), Narrow(InstallDir + L"Uninstall.exe"));
    LocalFree(args);
  }
}

// The sixteen program files after the folder: where each goes, which archive item it comes from,
// on which Windows width it is installed and whether it is registered. A 32-bit extension
// installed on 64-bit Windows (or one not registered) would leave Explorer without it.
TEST(Manifest, ProgramFileRowsCarryTheirWidthAndRegistration) {
  ResetManifest();
  BuildManifest();
  struct Row {
    const char* target;
    const char* item;  // "" for the target's own name
    bool registered;
    TWinBit width;
    bool net4;
    bool reported;
  };
  // A target may occur twice. Extension.dll is row 7 for wb32 and row 10 for wb64, counted from
  // zero, so the width picks one of them. Both sqlite3-64.dll rows are wb64; the second is tied to
  // dNv4 and comes from another archive item.
  const Row rows[] = {
      {"Tandu.exe", "Lumo.exe", false, wbAll, false, true},
      {"sqlite3.dll", "", false, wbAll, false, true},
      {"sqlite3-64.dll", "", false, wb64, false, true},
      {"sqlite3-64.dll", "sqlite3-64-net4.dll", false, wb64, true, false},
      {"Getting Started with Tandu.pdf", "", false, wbAll, false, true},
      {"Lumo.dll", "", false, wbAll, false, true},
      {"Support.dll", "", false, wbAll, false, true},
      {"Extension.dll", "", true, wb32, false, true},
      {"CtxMenu.dll", "CtxMenu32.dll", true, wb32, false, true},
      {"FileHook.dll", "FileHook32.dll", true, wb32, false, true},
      {"Extension.dll", "Extension64.dll", true, wb64, false, true},
      {"CtxMenu.dll", "CtxMenu64.dll", true, wb64, false, true},
      {"FileHook.dll", "FileHook64.dll", true, wb64, false, true},
      {"ssleay32.dll", "", false, wbAll, false, true},
      {"libeay32.dll", "", false, wbAll, false, true},
      {"msvcr71.dll", "", false, wbAll, false, true},
  };
  for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(std::to_string(i + 1) + " " + row.item + " " + row.target);
    auto* copy = dynamic_cast<TCopyFileAction*>(InstallActions.GetAction(static_cast<int>(i) + 1));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Narrow(copy->ResName), "FILE" + std::to_string(i));
    EXPECT_EQ(Narrow(copy->InstallToDir), "$INSTALLDIR$");
    EXPECT_EQ(Narrow(copy->InstallRelFileName), row.target);
    EXPECT_EQ(Narrow(copy->FileInArcRelName), row.item);
    EXPECT_EQ(copy->RegDLL, row.registered);
    EXPECT_EQ(copy->WinToUse, row.width);
    EXPECT_EQ(copy->DotNetVersion.Contains(dNv4), row.net4);
    // A row without the .NET condition needs an empty set, not merely one that lacks dNv4.
    EXPECT_EQ(copy->DotNetVersion.Empty(), !row.net4);
    // A failed copy makes the whole installation fail only when this flag is set.
    EXPECT_EQ(copy->AddResultToDetails, row.reported);
  }
}

// The folder must lie in the user's profile (here: the folder above the scratch folder).
TEST(Manifest, UninstallListHasTheCloudFolderLinesOnlyWhenTheFolderExists) {
  tandu::test::RegKeyCleanup folderPath(HKEY_CURRENT_USER, L"Software\\Tandu\\FolderPath");
  tandu::test::ScratchDir cloud(L"cloud");
  const std::wstring savedProfile = ProfileDir;
  ProfileDir = FolderPart(ExcludeTrailingDelimiter(cloud.Path()));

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
  const std::wstring folder = cloud.Path().substr(0, cloud.Path().size() - 1);
  ASSERT_EQ(tandu::test::SetRegString(HKEY_CURRENT_USER, L"Software\\Tandu\\FolderPath", L"Default", L"C:\\nowhere"),
            ERROR_SUCCESS);
  tandu::test::SetRegString(HKEY_CURRENT_USER, L"Software\\Tandu\\FolderPath", L"1", folder);

  ResetManifest();
  BuildManifest();
  ASSERT_EQ(UninstallList.size(), 60u);
  EXPECT_EQ(Narrow(UninstallList[9]), "11" + Narrow(cloud.Path()) + "Getting Started with Tandu.lnk");
  EXPECT_EQ(Narrow(UninstallList[10]), "11" + Narrow(cloud.Path()) + "desktop.ini");
  EXPECT_EQ(Narrow(UninstallList[11]), "11" + Narrow(cloud.Path()) + "More Storage.url");
  EXPECT_EQ(Narrow(UninstallList[12]), "11$WINDIR$Prefetch\\Tandu*.pf");

  // A folder outside the profile gives no lines.
  tandu::test::SetRegString(HKEY_CURRENT_USER, L"Software\\Tandu\\FolderPath", L"1", L"C:\\windows\\system32");
  ResetManifest();
  BuildManifest();
  EXPECT_EQ(UninstallList.size(), 57u);
  ProfileDir = savedProfile;
  ResetManifest();
}

}  // namespace
