#include "app/client_launch.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "app/folders.h"
#include "app/run_modes.h"
#include "sysutil/shell_launch.h"
#include "sysutil/system_paths.h"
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
    for (const auto& path : written_) DeleteFileW(path.c_str());
  }
  std::wstring Write(const std::wstring& file, const std::wstring& params) {
    written_.push_back(WriteLaunchBatchFile(file, params));
    return written_.back();
  }
  std::vector<std::wstring> written_;
};

TEST_F(BatchFiles, TwoLinesThatStartTheClientAndDeleteTheFile) {
  const std::wstring temp = IncludeTrailingDelimiter(GetTempPathDir());
  const std::wstring first = Write(L"C:\\Program Files\\Tandu\\BatchCase.exe", L"-install -norestart -lngfr");
  EXPECT_EQ(Narrow(first), Narrow(temp + L"BatchCase-tmp-1.bat"));
  EXPECT_EQ(tandu::test::ReadFileBytes(first),
            "\"C:\\Program Files\\Tandu\\BatchCase.exe\" -install -norestart -lngfr\r\n"
            "del \"" + Narrow(first) + "\"\r\n");

  // While the first one is still there, the next launch takes the next number.
  const std::wstring second = Write(L"C:\\Other\\BatchCase.exe", L"-update");
  EXPECT_EQ(Narrow(second), Narrow(temp + L"BatchCase-tmp-2.bat"));
  EXPECT_EQ(tandu::test::ReadFileBytes(second),
            "\"C:\\Other\\BatchCase.exe\" -update\r\ndel \"" + Narrow(second) + "\"\r\n");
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
  EXPECT_EQ(firstLine, "\"" + Narrow(shortName) + "\" -install");
  // The short name is plain ASCII and names the same file.
  for (char ch : firstLine) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << firstLine;
  for (char ch : firstLine) EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << firstLine;
  EXPECT_TRUE(FileExists(shortName));
}

// The stand-in client started the way the finish step starts it: through the batch file and
// the hidden command interpreter, which deletes the batch file afterwards.
TEST(LaunchClient, StartsTheInstalledClientWithItsArguments) {
  tandu::test::ScratchDir dir(L"launch");
  ASSERT_TRUE(CopyFileW((tandu::test::ExeDir() + L"Lumo.exe").c_str(), (dir / L"Tandu.exe").c_str(), FALSE));
  const std::wstring savedInstallDir = InstallDir, savedArgument = LanguageArgument;
  InstallDir = dir.Path();
  LanguageArgument = L"-lngfr";

  ASSERT_TRUE(IsVistaOrLater());
  LaunchClient(false, true);

  HWND client = nullptr;
  for (int i = 0; i < 200 && !client; ++i) {
    Sleep(50);
    client = FindWindowW(L"fMain", nullptr);
  }
  ASSERT_NE(client, nullptr);
  std::string args;
  for (int i = 0; i < 100 && args.empty(); ++i, Sleep(50)) {
    if (tandu::test::FileExists(dir / L"Tandu.exe.args")) args = tandu::test::ReadFileBytes(dir / L"Tandu.exe.args");
  }
  EXPECT_EQ(args, "-install -norestart -lngfr\r\n");

  tandu::test::CloseWindowAndWait(client);
  const std::wstring bat = IncludeTrailingDelimiter(GetTempPathDir()) + L"Tandu-tmp-1.bat";
  for (int i = 0; i < 100 && FileExists(bat); ++i) Sleep(50);
  EXPECT_FALSE(FileExists(bat)) << "the batch file deletes itself";

  InstallDir = savedInstallDir;
  LanguageArgument = savedArgument;
}

}  // namespace
