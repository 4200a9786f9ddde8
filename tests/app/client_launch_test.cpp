#include "app/client_launch.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <vector>

#include "core/folders.h"
#include "app/run_modes.h"
#include "sysutil/code_pages.h"
#include "sysutil/file_paths.h"
#include "sysutil/shell_launch.h"
#include "sysutil/system_paths.h"
#include "sysutil/windows_version.h"
#include "saved_globals.h"
#include "installation_cleanup.h"
#include "test_support.h"

using namespace tandu;
using tandu::test::Narrow;

namespace {

TEST(ClientCommandLine, FollowsTheRunKind) {
  struct Case {
    bool asUpdate, noRestart;
    const wchar_t* language;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {false, true, L"-lngfr", L"-install -norestart -lngfr"},
      {false, false, L"-lngcn", L"-install -lngcn"},
      {false, false, L"", L"-install"},
      {true, false, L"-lngfr", L"-update"},  // an update never carries the language
      {true, true, L"-lngfr", L"-update -norestart"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Narrow(ClientParameters(c.asUpdate, c.noRestart, c.language)), Narrow(c.expected));
  }
}

class BatchFiles : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const auto& path : written_) {
      DeleteFileW(path.c_str());
      RemoveDirectoryW(FolderPart(path).c_str());
    }
  }
  std::wstring Write(const std::wstring& file, const std::wstring& params) {
    written_.push_back(WriteLaunchBatchFile(file, params));
    return written_.back();
  }
  std::vector<std::wstring> written_;
};

TEST_F(BatchFiles, TwoLinesThatStartTheClientAndDeleteTheFile) {
  const std::wstring temp = GetSystemTempDir();
  const std::wstring first = Write(L"C:\\Program Files\\Tandu\\BatchCase.exe", L"-install -norestart -lngfr");
  // In a folder of its own that only administrators can change, under the system's temporary
  // folder (whose children the user can neither rename nor delete).
  EXPECT_EQ(Narrow(first), Narrow(temp + L"BatchCase-tmp-1\\BatchCase-tmp-1.bat"));
  EXPECT_EQ(tandu::test::ReadFileBytes(first),
            "start \"\" /D \"C:\\Program Files\\Tandu\" \"C:\\Program Files\\Tandu\\BatchCase.exe\" -install "
            "-norestart -lngfr\r\n"
            "del \"" +
                Narrow(first) + "\"\r\n");

  // While the first one is still there, the next launch takes the next number.
  const std::wstring second = Write(L"C:\\Other\\BatchCase.exe", L"-update");
  EXPECT_EQ(Narrow(second), Narrow(temp + L"BatchCase-tmp-2\\BatchCase-tmp-2.bat"));
  EXPECT_EQ(tandu::test::ReadFileBytes(second),
            "start \"\" /D \"C:\\Other\" \"C:\\Other\\BatchCase.exe\" -update\r\ndel \"" + Narrow(second) + "\"\r\n");
}

// A name that anyone took before (a file or a folder the user made) is never used: the batch file
// goes into a folder the setup itself made new.
TEST_F(BatchFiles, NameTakenByTheUserIsSkipped) {
  const std::wstring temp = GetSystemTempDir();
  const std::wstring plantedFolder = temp + L"TakenCase-tmp-1", plantedFile = temp + L"TakenCase-tmp-2";
  ASSERT_TRUE(CreateDirectoryW(plantedFolder.c_str(), nullptr));
  tandu::test::WriteFileBytes(plantedFile, "planted");

  const std::wstring bat = Write(L"C:\\Tandu\\TakenCase.exe", L"-update");
  EXPECT_EQ(Narrow(bat), Narrow(temp + L"TakenCase-tmp-3\\TakenCase-tmp-3.bat"));
  EXPECT_TRUE(tandu::test::DirExists(plantedFolder));
  EXPECT_EQ(tandu::test::ReadFileBytes(plantedFile), "planted");
  RemoveDirectoryW(plantedFolder.c_str());
  DeleteFileW(plantedFile.c_str());
}

TEST_F(BatchFiles, PercentSignsAreDoubled) {
  const std::string content = tandu::test::ReadFileBytes(Write(L"C:\\Sale 100% off\\Tandu\\PercentCase.exe", L"-a%b"));
  EXPECT_EQ(content.substr(0, content.find("\r\n")),
            "start \"\" /D \"C:\\Sale 100%% off\\Tandu\" \"C:\\Sale 100%% off\\Tandu\\PercentCase.exe\" -a%%b");
}

TEST_F(BatchFiles, PathOutsideTheOemCodePageIsGivenByItsShortName) {
  tandu::test::ScratchDir dir;
  const std::wstring folder = dir / L"\u4e91\u76d8 \u0429";  // characters the OEM code page lacks
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  const std::wstring client = folder + L"\\OemCase.exe";
  tandu::test::WriteFileBytes(client, "x");
  const std::wstring shortName = ShortPathName(client);
  ASSERT_FALSE(shortName.empty());

  const std::string content = tandu::test::ReadFileBytes(Write(client, L"-install"));
  const std::string firstLine = content.substr(0, content.find("\r\n"));
  EXPECT_EQ(firstLine,
            "start \"\" /D \"" + Narrow(ShortPathName(folder)) + "\" \"" + Narrow(shortName) + "\" -install");
  // The short name is plain ASCII and names the same file.
  for (char ch : firstLine) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << firstLine;
  for (char ch : firstLine) EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << firstLine;
  EXPECT_TRUE(FileExists(shortName));
}

// Parameters the OEM code page cannot hold exactly would reach the client as other text: no
// batch file then (the shell starts the client itself), and no folder is left for one.
TEST_F(BatchFiles, ParametersOutsideTheOemCodePageWriteNothing) {
  const std::wstring folder = GetSystemTempDir() + L"ParamCase-tmp-1";
  for (const wchar_t* params : {L"-lng\u4e91", L"-install -lng\u201c"}) {
    SCOPED_TRACE(Narrow(params));
    EXPECT_EQ(Narrow(WriteLaunchBatchFile(L"C:\\Tandu\\ParamCase.exe", params)), "");
    EXPECT_FALSE(tandu::test::DirExists(folder));
  }
}

// The interpreter's command line as built (Wine's cmd reads neither the user's AutoRun command nor
// DelayedExpansion, nor the console's code page for a batch file): no user settings, the console
// switched to the OEM code page the batch file was checked in before the batch file is read, and
// the folder removed after it.
TEST(LaunchCommandLine, IgnoresTheUsersInterpreterAndConsoleSettings) {
  const std::wstring bat = L"C:\\windows\\Temp\\Tandu-tmp-1\\Tandu-tmp-1.bat";
  const std::wstring chcp = IncludeTrailingDelimiter(GetSystemDir()) + L"chcp.com";
  EXPECT_EQ(Narrow(LaunchCommandParameters(bat)),
            Narrow(L"/d /v:off /s /c \"\"" + chcp + L"\" " + std::to_wstring(GetOEMCP()) + L" >nul & call \"" + bat +
                   L"\" & rd \"C:\\windows\\Temp\\Tandu-tmp-1\"\""));
  EXPECT_TRUE(FileExists(chcp));
}

// The batch file's text in the OEM code page: a look-alike of a character the interpreter reads
// as special (quote, "&", "|", ">", ":", "\") never becomes that character, and is told as
// inexact; text the code page holds reads back exactly.
TEST(BatchFileText, TakesNoLookAlikeOfACharacterTheInterpreterReads) {
  const struct {
    const wchar_t* text;
    bool inexact;
  } cases[] = {
      {L"T\u201c", true}, {L"T\u201d", true}, {L"T\uff02", true}, {L"T\u02ba", true}, {L"T\uff06", true},
      {L"T\uff5c", true}, {L"T\uff1e", true}, {L"T\uff1a", true}, {L"T\uff3c", true}, {L"Caf\u00e9 (x86)", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.text));
    bool inexact = !c.inexact;
    const std::string oem = ToOemCodePage(c.text, &inexact);
    EXPECT_EQ(inexact, c.inexact);
    EXPECT_EQ(oem.find_first_of("\"&|<>:\\"), std::string::npos) << oem;
  }
}

// The stand-in client started the way the finish step starts it: through the batch file and
// the hidden command interpreter, which deletes the batch file and its folder at once, while the
// client still runs (nothing waits for it).
void LaunchAndCheck(const std::wstring& installDir) {
  SCOPED_TRACE(Narrow(installDir));
  ASSERT_TRUE(ForceDirectories(installDir));
  ASSERT_TRUE(CopyFileW((tandu::test::ExeDir() + L"Lumo.exe").c_str(), (installDir + L"Tandu.exe").c_str(), FALSE));
  tandu::test::SavedGlobals saved(InstallDir, LanguageArgument);
  InstallDir = installDir;
  LanguageArgument = L"-lngfr";

  ASSERT_TRUE(IsVistaOrLater());
  const std::set<std::wstring> before = test::LaunchBatchFolders();
  LaunchClient(false, true);

  // The client records its arguments first (a start under load may take a while), then shows its
  // window.
  std::string args;
  EXPECT_TRUE(tandu::test::WaitUntil(
      "the client's command line",
      [&] {
        if (tandu::test::FileExists(installDir + L"Tandu.exe.args")) {
          args = tandu::test::ReadFileBytes(installDir + L"Tandu.exe.args");
        }
        return !args.empty();
      },
      30000));
  HWND client = nullptr;
  ASSERT_TRUE(tandu::test::WaitUntil("the client's window", [&] { return (client = FindWindowW(L"fMain", nullptr)); }));
  EXPECT_EQ(args, "-install -norestart -lngfr\r\n");

  // The batch file deletes itself, and its folder goes after it, with the client still running.
  std::vector<std::wstring> left;
  tandu::test::WaitUntil("the launch batch folder to go", [&] {
    left.clear();
    for (const auto& name : test::LaunchBatchFolders()) {
      if (!before.count(name)) left.push_back(name);
    }
    return left.empty();
  });
  for (const auto& name : left) ADD_FAILURE() << "left behind while the client runs: " << Narrow(name);
  EXPECT_TRUE(IsWindow(client));
  tandu::test::CloseWindowAndWait(client);
}

TEST(LaunchClient, StartsTheInstalledClientWithItsArguments) {
  tandu::test::ScratchDir dir(L"launch");
  LaunchAndCheck(dir / L"Tandu\\");
  // The interpreter would expand "% off\Tandu\Tandu.exe" ... "%" in the batch file's line.
  LaunchAndCheck(L"C:\\Sale 100% off\\Tandu\\");
  tandu::test::RemoveTree(L"C:\\Sale 100% off");
}

// Folder names as a user who may create folders under C:\ could choose them, waiting for an
// administrator to install there: characters that the OEM code page's best fit would turn into
// quotes, "&", ">", "|", ":" and "\" in the batch file's line. The client still starts from its
// folder, and no command of the name runs. Some are started through the batch file by their 8.3
// names, some (whose 8.3 names keep an "&") by the shell directly.
TEST(LaunchClient, AFolderNameRunsNoCommand) {
  const std::wstring pwned = L"C:\\pwned.txt";
  const wchar_t* const installDirs[] = {
      L"C:\\T\u201c&echo PWNED\uff1eC\uff1a\uff3cpwned.txt&\u201c\\Tandu\\",
      L"C:\\T\u201d&echo PWNED\uff1eC\uff1a\uff3cpwned.txt&\u201d\\Tandu\\",
      L"C:\\T\uff02&echo PWNED\uff1eC\uff1a\uff3cpwned.txt&\uff02\\Tandu\\",
      L"C:\\T\u02ba&echo PWNED\uff1eC\uff1a\uff3cpwned.txt&\u02ba\\Tandu\\",
      L"C:\\T\u201c\uff06echo PWNED\uff1eC\uff1a\uff3cpwned.txt\uff06\u201c\\Tandu\\",
      L"C:\\T\u201c\uff5cecho PWNED\uff1eC\uff1a\uff3cpwned.txt\uff5c\u201c\\Tandu\\",
      L"C:\\Caf\u00e9 (x86)\\Tandu\\",  // reads back exactly: given as it is
  };
  for (const wchar_t* installDir : installDirs) {
    DeleteFileW(pwned.c_str());
    LaunchAndCheck(installDir);
    EXPECT_FALSE(tandu::test::FileExists(pwned)) << Narrow(installDir);
    const std::wstring dir(installDir);
    tandu::test::RemoveTree(dir.substr(0, dir.find(L'\\', 3)));
  }
  DeleteFileW(pwned.c_str());
}

}  // namespace
