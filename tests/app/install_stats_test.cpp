// The statistics report: its address, the machine identifier, and what the endpoint receives.
#include "app/install_stats.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "core/folders.h"
#include "core/product.h"
#include "sysutil/registry.h"
#include "test_http_server.h"
#include "saved_globals.h"
#include "test_support.h"

using namespace tandu;
using tandu::test::Narrow;

namespace {

// Each row fixes the whole string, so the order of the fields and their exact spelling count. An
// endpoint that already ends in "?" gets no second one, and an empty endpoint gives the bare
// query. Nothing is escaped: the toolbar "x y" keeps its space and the identifier its braces.
TEST(InstallStatsAddress, PlainConcatenationAfterOneQuestionMark) {
  struct Case {
    const wchar_t* endpoint;
    const wchar_t* lang;
    const wchar_t* toolbar;
    bool updated;
    const wchar_t* id;
    const char* expected;
  };
  const Case cases[] = {
      {L"http://stats.example.com/desktop_stats.jsp", L"fr", L"", true, L"{AB-CD}",
       "http://stats.example.com/desktop_stats.jsp?install=true&build=Lumo121323689&tb=&langdesk=fr&updated=True"
       "&guid={AB-CD}"},
      {L"http://h/desktop_stats.jsp?", L"cn", L"x y", false, L"",
       "http://h/desktop_stats.jsp?install=true&build=Lumo121323689&tb=x y&langdesk=cn&updated=False&guid="},
      {L"", L"de", L"", false, L"{1}", "install=true&build=Lumo121323689&tb=&langdesk=de&updated=False&guid={1}"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Narrow(InstallStatsAddress(c.endpoint, c.lang, c.toolbar, c.updated, c.id)), c.expected);
  }
}

class StatsReport : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(test::CreateRegKey(HKEY_LOCAL_MACHINE, ProductKey)); }

  // The query the server received for the one report sent.
  static std::string SendAndReceive(const std::wstring& lang, bool updated) {
    // The server has to exist before StatsEndpoint is set, since the address comes from it. It
    // lives for one call only, so each report meets a fresh server and OnlyRequestLine sees that
    // report alone.
    test::TestHttpServer server;
    StatsEndpoint = server.Address(L"/desktop_stats.jsp");
    SendInstallStats(lang, L"", updated);
    const std::string line = server.OnlyRequestLine();
    const size_t query = line.find('?');
    // A request line reads "GET /path?query HTTP/1.1", so the query lies between the first "?" and
    // the last space. Without a "?" the whole line is returned, and the failed comparison then
    // shows what was sent.
    return query == std::string::npos ? line : line.substr(query + 1, line.rfind(' ') - query - 1);
  }

  test::RegKeyCleanup product_{HKEY_LOCAL_MACHINE, ProductKey};
  test::SavedGlobals<std::wstring> savedEndpoint_{StatsEndpoint};
};

TEST_F(StatsReport, FirstReportCreatesTheIdentifierAndLaterReportsReuseIt) {
  const std::string first = SendAndReceive(L"de", false);
  const std::string id = Narrow(ReadRegString(HKEY_LOCAL_MACHINE, ProductKey, L"guid"));
  // A GUID in braces has 32 digits, 4 hyphens and 2 braces, 38 characters in all.
  ASSERT_EQ(id.size(), 38u) << "created and stored";
  EXPECT_EQ(first, "install=true&build=Lumo121323689&tb=&langdesk=de&updated=False&guid=" + id);

  EXPECT_EQ(SendAndReceive(L"de", true), "install=true&build=Lumo121323689&tb=&langdesk=de&updated=True&guid=" + id);
  EXPECT_EQ(Narrow(ReadRegString(HKEY_LOCAL_MACHINE, ProductKey, L"guid")), id);
}

TEST_F(StatsReport, AnIdentifierWrittenByTheInstallationIsSentAsItIs) {
  ASSERT_TRUE(WriteRegString(HKEY_LOCAL_MACHINE, ProductKey, L"guid", L"{11111111-2222-3333-4444-555555555555}"));
  EXPECT_EQ(
      SendAndReceive(L"cn", true),
      "install=true&build=Lumo121323689&tb=&langdesk=cn&updated=True&guid={11111111-2222-3333-4444-555555555555}");
}

}  // namespace
