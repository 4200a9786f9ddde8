#include "core/folders.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "sysutil/system_paths.h"
#include "saved_folders.h"
#include "test_support.h"

using namespace tandu;
using tandu::test::Narrow;

namespace {

// Known values for every folder global, restored afterwards.
class FolderMacros : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgFilesDir = L"C:\\PF\\";
    InstallDir = L"C:\\PF\\Tandu\\";
    PrevInstallDir = L"D:\\Old\\";
    AppDataDir = L"C:\\AD\\";
    AppDataAllDir = L"C:\\ADALL\\";
    SMProgramsDir = L"C:\\SM\\";
    SMProgramsAllDir = L"C:\\SMALL\\";
    DesktopDir = L"C:\\DT\\";
    DesktopAllDir = L"C:\\DTALL\\";
    FavoritesDir = L"C:\\FAV\\";
    WinDir = L"C:\\WIN\\";
    SystemDir = L"C:\\WIN\\SYS\\";
    ProfileDir = L"C:\\PRO\\";
    TempDir = L"C:\\TMP\\TempInst\\";
  }

 private:
  tandu::test::SavedFolders saved_;
};

struct ExpandCase {
  const wchar_t* text;
  const wchar_t* expected;
};

TEST_F(FolderMacros, ExpandsEveryMacroCaseInsensitively) {
  const ExpandCase cases[] = {
      {L"$PROGNAME$", L"Tandu"},
      {L"$progfiles$$PROGNAME$", L"C:\\PF\\Tandu"},
      {L"$InstallDir$Uninstall.exe", L"C:\\PF\\Tandu\\Uninstall.exe"},
      {L"$PREVINSTALLDIR$x", L"D:\\Old\\x"},
      {L"$APPDATA$|$APPDATAALL$", L"C:\\AD\\|C:\\ADALL\\"},
      {L"$SMPROGRAMS$|$SMPROGRAMSALL$", L"C:\\SM\\|C:\\SMALL\\"},
      {L"$DESKTOP$|$DESKTOPALL$", L"C:\\DT\\|C:\\DTALL\\"},
      {L"$FAVORITES$ $WINDIR$ $SYSTEM$ $PROFILE$ $TEMP$",
       L"C:\\FAV\\ C:\\WIN\\ C:\\WIN\\SYS\\ C:\\PRO\\ C:\\TMP\\TempInst\\"},
      {L"$TEMP$a;$temp$b", L"C:\\TMP\\TempInst\\a;C:\\TMP\\TempInst\\b"},    // every occurrence
      {L"Line$NEW_LINE$two $UNKNOWN$ $", L"Line$NEW_LINE$two $UNKNOWN$ $"},  // not macros: unchanged
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(Narrow(ExpandMacros(c.text)), Narrow(c.expected)) << Narrow(c.text);
}

TEST_F(FolderMacros, ReplacementIsExpandedByLaterStepsOnly) {
  // A chosen folder whose name holds a later macro is expanded again by that step...
  InstallDir = L"C:\\x$TEMP$y\\";
  EXPECT_EQ(Narrow(ExpandMacros(L"$INSTALLDIR$")), "C:\\xC:\\TMP\\TempInst\\y\\");
  // ...one holding an earlier macro is not.
  InstallDir = L"C:\\x$PROGFILES$y\\";
  EXPECT_EQ(Narrow(ExpandMacros(L"$INSTALLDIR$")), "C:\\x$PROGFILES$y\\");
  // "$PROGNAME$" is the first step: a folder value holding it keeps it.
  ProgFilesDir = L"D:\\$PROGNAME$\\";
  EXPECT_EQ(Narrow(ExpandMacros(L"$PROGFILES$x")), "D:\\$PROGNAME$\\x");
}

TEST_F(FolderMacros, NoEarlierInstallationExpandsToEmptyText) {
  PrevInstallDir.clear();
  EXPECT_EQ(Narrow(ExpandMacros(L"[$PREVINSTALLDIR$]")), "[]");
}

TEST(TempInstallDir, TakesTheFirstFreeNumber) {
  const std::wstring base = GetSystemTempDir() + L"TempInst";
  const std::wstring taken[] = {base, base + L"-1"};
  std::vector<std::wstring> created;
  for (const auto& dir : taken) {
    if (CreateDirectoryW(dir.c_str(), nullptr)) created.push_back(dir);
  }
  ASSERT_TRUE(DirectoryExists(base) && DirectoryExists(base + L"-1"));
  const bool twoTaken = DirectoryExists(base + L"-2");
  if (!twoTaken) {
    EXPECT_EQ(Narrow(MakeTempInstallDir()), Narrow(base + L"-2\\"));
  }
  for (auto it = created.rbegin(); it != created.rend(); ++it) RemoveDirectoryW(it->c_str());
}

TEST(PreviousInstallation, ReadFromTheProductKeyInThe32BitView) {
  tandu::test::RegKeyCleanup cleanup(HKEY_LOCAL_MACHINE, L"Software\\Tandu");
  std::wstring dir = L"unchanged";
  EXPECT_FALSE(ReadPrevInstallDir(dir));
  EXPECT_EQ(Narrow(dir), "unchanged");

  // The lookup created the product key, in the 32-bit view.
  RegKey key;
  ASSERT_EQ(
      tandu::test::OpenRegKeyInNativeView(HKEY_LOCAL_MACHINE, L"Software\\Wow6432Node\\Tandu", KEY_SET_VALUE, key),
      ERROR_SUCCESS);
  key.SetString(L"Install_Dir", L"D:\\Apps\\Tandu");

  EXPECT_TRUE(ReadPrevInstallDir(dir));
  EXPECT_EQ(Narrow(dir), "D:\\Apps\\Tandu");
}

TEST(InitFoldersOnThisMachine, ResolvesEveryFolderWithATrailingDelimiter) {
  tandu::test::RegKeyCleanup cleanup(HKEY_LOCAL_MACHINE, L"Software\\Tandu");
  ASSERT_TRUE(InitFolders());
  for (const std::wstring* dir :
       {&ProgFilesDir, &InstallDir, &AppDataDir, &AppDataAllDir, &SMProgramsDir, &SMProgramsAllDir, &DesktopDir,
        &DesktopAllDir, &FavoritesDir, &WinDir, &SystemDir, &ProfileDir, &TempDir}) {
    ASSERT_FALSE(dir->empty());
    EXPECT_EQ(dir->back(), L'\\') << Narrow(*dir);
  }
  EXPECT_TRUE(PrevInstallDir.empty());
  // The 32-bit program-files folder, whatever the width of this build.
  wchar_t x86[MAX_PATH] = {};
  ExpandEnvironmentStringsW(L"%ProgramFiles(x86)%", x86, MAX_PATH);
  if (wcschr(x86, L'%') == nullptr) {
    EXPECT_EQ(Narrow(ProgFilesDir), Narrow(IncludeTrailingDelimiter(x86)));
  }
  EXPECT_EQ(Narrow(InstallDir), Narrow(ProgFilesDir + L"Tandu\\"));
  // Under the system's temporary folder, whose children the user can neither rename nor delete.
  EXPECT_EQ(Narrow(FolderPart(ExcludeTrailingDelimiter(TempDir))), Narrow(GetSystemTempDir()));
  EXPECT_EQ(TempDir.find(L"TempInst"), GetSystemTempDir().size());
}

// A machine that lacks one of the folders the installation needs: the lookup answers "" (what
// the shell gives for a folder it cannot supply). Wine always has them, so the lookup is replaced.
struct MissingFolder {
  int csidl;         // the special folder that is missing, or -1
  bool tempMissing;  // the temporary path is missing
  bool expected;
};
MissingFolder g_missing;

std::wstring LookUpWithGap(int csidl) { return csidl == g_missing.csidl ? L"" : GetSpecialFolder(csidl); }
std::wstring TempPathWithGap() { return g_missing.tempMissing ? L"" : GetTempPathDir(); }

TEST(InitFoldersWithAFolderMissing, FailsForTheFoldersTheInstallationNeeds) {
  tandu::test::RegKeyCleanup cleanup(HKEY_LOCAL_MACHINE, L"Software\\Tandu");
  const int programFiles = sizeof(void*) == 8 ? 42 /* CSIDL_PROGRAM_FILESX86 */ : 38 /* CSIDL_PROGRAM_FILES */;
  const MissingFolder cases[] = {
      {-1, false, true},
      {programFiles, false, false},
      {26 /* CSIDL_APPDATA */, false, false},
      {-1, true, false},
      {6 /* CSIDL_FAVORITES: not needed */, false, true},
  };
  tandu::test::SavedFolders saved;
  FolderServices = {LookUpWithGap, TempPathWithGap};
  for (const auto& c : cases) {
    g_missing = c;
    EXPECT_EQ(InitFolders(), c.expected) << c.csidl << " " << c.tempMissing;
  }
}

// Anyone can make a file or folder under the temporary path: a name held by either is skipped.
std::wstring g_tempPath;

TEST(TempInstallDir, NameHeldByAFileIsSkipped) {
  tandu::test::ScratchDir temp(L"temp path");
  g_tempPath = temp.Path();
  tandu::test::SavedGlobals saved(FolderServices);
  FolderServices.tempPath = [] { return g_tempPath; };
  tandu::test::WriteFileBytes(temp / L"TempInst", "planted");
  ASSERT_TRUE(CreateDirectoryW((temp / L"TempInst-1").c_str(), nullptr));
  tandu::test::WriteFileBytes(temp / L"TempInst-2", "planted");

  EXPECT_EQ(Narrow(MakeTempInstallDir()), Narrow(temp / L"TempInst-3\\"));
}

// The folder the run keeps its library and payload in is held from its creation to the end: no
// other program can rename it away, delete it or put a link in its place meanwhile.
std::wstring g_heldTempPath;

TEST(TempInstallDir, IsHeldFromItsCreationUntilItIsReleased) {
  tandu::test::ScratchDir temp(L"held temp");
  g_heldTempPath = temp.Path();
  tandu::test::SavedGlobals saved(FolderServices, TempDir);
  FolderServices.tempPath = [] { return g_heldTempPath; };
  ASSERT_TRUE(CreateDirectoryW((temp / L"TempInst").c_str(), nullptr));  // taken: the next name
  TempDir = MakeTempInstallDir();
  ASSERT_TRUE(CreateTempDir());
  EXPECT_EQ(Narrow(TempDir), Narrow(temp / L"TempInst-1\\"));
  EXPECT_TRUE(TempDirHeld());

  const std::wstring dir = ExcludeTrailingDelimiter(TempDir);
  EXPECT_FALSE(MoveFileExW(dir.c_str(), (temp / L"swapped").c_str(), 0));
  EXPECT_FALSE(RemoveDirectoryW(dir.c_str()));
  EXPECT_TRUE(DirectoryExists(TempDir));

  EXPECT_TRUE(ReleaseTempDir(true));
  EXPECT_FALSE(TempDirHeld());
  EXPECT_FALSE(DirectoryExists(TempDir));
  EXPECT_FALSE(ReleaseTempDir(true)) << "once";
}

// A link made at the chosen name before the setup could make its folder is never taken for it,
// whether it leads to a folder or nowhere (Wine shows that one only when the name is made).
TEST(TempInstallDir, ALinkAtTheNameIsSkipped) {
  for (const wchar_t* target : {L"elsewhere", L"missing"}) {
    SCOPED_TRACE(Narrow(target));
    tandu::test::ScratchDir temp(L"linked temp");
    g_heldTempPath = temp.Path();
    tandu::test::SavedGlobals saved(FolderServices, TempDir);
    FolderServices.tempPath = [] { return g_heldTempPath; };
    ASSERT_TRUE(CreateDirectoryW((temp / L"elsewhere").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((temp / L"missing").c_str(), nullptr));
    TempDir = MakeTempInstallDir();
    ASSERT_TRUE(tandu::test::MakeLinuxLink(temp / target, TempDir));
    ASSERT_TRUE(RemoveDirectoryW((temp / L"missing").c_str()));  // the link now leads nowhere
    ASSERT_TRUE(CreateTempDir());
    EXPECT_EQ(Narrow(TempDir), Narrow(temp / L"TempInst-1\\"));
    EXPECT_TRUE(ReleaseTempDir(true));
    EXPECT_TRUE(DirectoryExists(temp / L"elsewhere"));
    EXPECT_FALSE(DirectoryExists(temp / L"missing"));
  }
}

}  // namespace
