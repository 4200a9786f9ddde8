// The wizard's finish step: the report reaches the endpoint, then the installed client starts;
// a silent endpoint delays the client by the request's bound only.
#include "app/finish_step.h"
#include "core/client.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>

#include "core/folders.h"
#include "app/install_stats.h"
#include "app/run_modes.h"
#include "core/product.h"
#include "i18n/translation.h"
#include "sysutil/http_get.h"
#include "sysutil/file_paths.h"
#include "sysutil/registry.h"
#include "sysutil/system_paths.h"
#include "test_http_server.h"
#include "saved_globals.h"
#include "test_support.h"

using namespace tandu;
using tandu::test::Narrow;

namespace {

class FinishStep : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::CreateRegKey(HKEY_LOCAL_MACHINE, ProductKey));
    ASSERT_TRUE(CopyFileW((test::ExeDir() + L"Lumo.exe").c_str(), (dir_ / L"Tandu.exe").c_str(), FALSE));
    InstallDir = dir_.Path();
    PublishTranslation(std::make_unique<TPTranslation>(lGerman));
  }
  void TearDown() override { FreeTranslation(); }

  // The command line the client was started with, after closing it again; "" when it did not start.
  std::string ClientArguments() {
    HWND client = nullptr;
    if (!test::WaitUntil("the client's window", [&] { return (client = FindWindowW(L"fMain", nullptr)); })) return {};
    std::string args;
    EXPECT_TRUE(test::WaitUntil("the client's command line", [&] {
      if (test::FileExists(dir_ / L"Tandu.exe.args")) args = test::ReadFileBytes(dir_ / L"Tandu.exe.args");
      return !args.empty();
    }));
    test::CloseWindowAndWait(client);
    DeleteFileW((dir_ / L"Tandu.exe.args").c_str());
    return args;
  }

  static std::string Query(const test::TestHttpServer& server) {
    const std::string line = server.OnlyRequestLine();
    const size_t start = line.find('?') + 1;
    return start == 0 ? line : line.substr(start, line.rfind(' ') - start);
  }

  test::SavedGlobals<std::wstring, std::wstring, std::wstring, bool, std::wstring> saved_{
      InstallDir, PrevInstallDir, LanguageArgument, LaunchAsUpdate, StatsEndpoint};
  test::RegKeyCleanup product_{HKEY_LOCAL_MACHINE, ProductKey};
  test::ScratchDir dir_{L"finish"};
};

TEST_F(FinishStep, FirstInstallationInGermanThenAnUpdate) {
  {
    test::TestHttpServer server;
    StatsEndpoint = server.Address(L"/desktop_stats.jsp");
    PrevInstallDir.clear();
    LanguageArgument = L"-lngde";
    LaunchAsUpdate = false;
    EXPECT_TRUE(FinishInstallation());
    const std::string id = Narrow(ReadRegString(HKEY_LOCAL_MACHINE, ProductKey, L"guid"));
    EXPECT_EQ(Query(server), "install=true&build=Lumo121323689&tb=&langdesk=de&updated=False&guid=" + id);
    EXPECT_EQ(ClientArguments(), "-install -lngde\r\n");
  }
  {
    test::TestHttpServer server;
    StatsEndpoint = server.Address(L"/desktop_stats.jsp");
    PrevInstallDir = dir_.Path();
    LaunchAsUpdate = true;
    EXPECT_TRUE(FinishInstallation());
    const std::string id = Narrow(ReadRegString(HKEY_LOCAL_MACHINE, ProductKey, L"guid"));
    EXPECT_EQ(Query(server), "install=true&build=Lumo121323689&tb=&langdesk=de&updated=True&guid=" + id);
    EXPECT_EQ(ClientArguments(), "-update\r\n");
  }
}

// An endpoint that accepts and never answers holds the finish step for the wait for an answer
// only; one that sends its header a byte every 2 s, for the report's deadline only. The report
// reaches the server either way and the client starts afterwards.
TEST_F(FinishStep, ASlowEndpointOnlyDelaysTheClient) {
  const struct {
    const char* name;
    std::function<std::unique_ptr<test::TestHttpServer>()> start;
    DWORD limitMs;
  } cases[] = {
      {"silent", [] { return std::make_unique<test::TestHttpServer>(false); }, kHttpReceiveTimeoutMs + 2000},
      {"trickling",
       [] {
         return std::make_unique<test::TestHttpServer>(test::DripAnswer{"HTTP/1.1 200 OK\r\nX-Slow: ", "a"});
       },
       kHttpDeadlineMs + 2000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<test::TestHttpServer> server = c.start();
    StatsEndpoint = server->Address(L"/desktop_stats.jsp");
    LanguageArgument = L"-lngde";
    LaunchAsUpdate = false;
    const DWORD started = GetTickCount();
    EXPECT_TRUE(FinishInstallation());
    const DWORD elapsed = GetTickCount() - started;
    EXPECT_LT(elapsed, c.limitMs);
    RecordProperty(std::string("finish_with_") + c.name + "_endpoint_ms", static_cast<int>(elapsed));
    EXPECT_EQ(server->Requests().size(), 1u);
    EXPECT_EQ(ClientArguments(), "-install -lngde\r\n");
  }
}

// The system's temporary folder replaced by a file for as long as it lives: no folder for the
// launch's batch file can be made there. Runs alone (its own ctest entry, RUN_SERIAL), as every
// setup uses that folder.
class SystemTempBlocked {
 public:
  SystemTempBlocked() : temp_(ExcludeTrailingDelimiter(GetSystemTempDir())), saved_(temp_ + L".tandu-saved") {
    moved_ = MoveFileW(temp_.c_str(), saved_.c_str()) != 0;
    if (moved_) test::WriteFileBytes(temp_, "x");
  }
  ~SystemTempBlocked() {
    if (!moved_) return;
    DeleteFileW(temp_.c_str());
    MoveFileW(saved_.c_str(), temp_.c_str());
  }
  bool Blocked() const { return moved_; }

 private:
  std::wstring temp_, saved_;
  bool moved_ = false;
};

// The launch's batch file cannot be written: the raised error ends as false, not as a crash.
TEST_F(FinishStep, ALaunchThatRaisesAnswersFalse) {
  test::TestHttpServer server;
  StatsEndpoint = server.Address(L"/desktop_stats.jsp");
  {
    const SystemTempBlocked blocked;
    ASSERT_TRUE(blocked.Blocked());
    EXPECT_FALSE(FinishInstallation());
  }
  EXPECT_TRUE(DirectoryExists(GetSystemTempDir()));
  EXPECT_EQ(server.Requests().size(), 1u) << "the report went out before the launch";
  EXPECT_EQ(FindWindowW(L"fMain", nullptr), nullptr);
}

}  // namespace
