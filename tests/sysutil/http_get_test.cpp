// HttpGetText against a local server: what is sent, what is answered, and how long it may take.
#include "sysutil/http_get.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "test_http_server.h"
#include "test_support.h"

using namespace tandu;
using tandu::test::Narrow;
using tandu::test::TestHttpServer;

namespace {

// The braces and the empty "tb=" have to arrive unescaped, because the request line is compared
// with the path exactly as it was handed in.
TEST(HttpGetText, SendsTheAddressAsWrittenWithConnectionClose) {
  TestHttpServer server(true, "200 OK", "pong");
  const std::wstring path = L"/desktop_stats.jsp?install=true&tb=&guid={0A1B2C3D-0000-4E5F-8A9B-0C1D2E3F4A5B}";
  EXPECT_EQ(Narrow(HttpGetText(server.Address(path))), "pong");

  // An assertion rather than an expectation, since Requests()[0] is indexed below and must exist.
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.OnlyRequestLine(), "GET " + Narrow(path) + " HTTP/1.1");
  EXPECT_TRUE(test::HasHeader(server.Requests()[0], "Connection", "close")) << server.Requests()[0];
}

TEST(HttpGetText, AnswersTheBodyOfASuccessOnly) {
  struct Case {
    const char* status;
    std::string body;
    const char* headers;
    std::wstring expected;
  };
  const std::string big(kHttpMaxAnswerBytes + 5000, 'a');
  const Case cases[] = {
      {"200 OK",
       "\xC3\xBC"
       "ber \xE4\xBA\x91",
       "", L"\u00FCber \u4E91"},  // UTF-8 becomes text
      {"204 No Content", "", "", L""},
      {"200 OK", big, "", std::wstring(kHttpMaxAnswerBytes, L'a')},  // cut at the cap
      {"404 Not Found", "missing", "", L""},
      {"500 Internal Server Error", "broken", "", L""},
      {"302 Found", "moved", "Location: /elsewhere\r\n", L""},  // not followed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    TestHttpServer server(true, c.status, c.body, c.headers);
    EXPECT_EQ(HttpGetText(server.Address(L"/desktop_stats.jsp")), c.expected);
    EXPECT_EQ(server.Requests().size(), 1u);
  }
}

TEST(HttpGetText, AddressesThatCannotBeFetchedGiveNothing) {
  // A port that was listened on and is closed again refuses the connection.
  std::wstring closedPort;
  {
    TestHttpServer gone;
    closedPort = gone.Address(L"/desktop_stats.jsp");
  }
  // In order: no address, no scheme, a scheme other than HTTP, an HTTP address without a host, and
  // a well-formed address whose port is closed.
  const std::wstring cases[] = {L"", L"desktop_stats.jsp", L"ftp://127.0.0.1/desktop_stats.jsp", L"http:///x",
                                closedPort};
  for (const std::wstring& address : cases) {
    const DWORD started = GetTickCount();
    EXPECT_EQ(HttpGetText(address), L"") << Narrow(address);
    // The unsigned subtraction gives the right span even when the tick count wraps to zero in
    // between.
    EXPECT_LT(GetTickCount() - started, kHttpConnectTimeoutMs + 2000) << Narrow(address);
  }
}

TEST(HttpGetText, AnEndpointThatNeverAnswersCostsTheReceiveBound) {
  TestHttpServer server(false);
  const DWORD started = GetTickCount();
  EXPECT_EQ(HttpGetText(server.Address(L"/desktop_stats.jsp?x=1")), L"");
  const DWORD elapsed = GetTickCount() - started;
  // Shows that the request did reach the server, so the empty result comes from the missing answer
  // and not from a failed connection.
  EXPECT_EQ(server.OnlyRequestLine(), "GET /desktop_stats.jsp?x=1 HTTP/1.1");
  EXPECT_LT(elapsed, kHttpReceiveTimeoutMs + 2000);
  RecordProperty("never_answering_ms", static_cast<int>(elapsed));
}

// When the waiting thread last dispatched its timer message, and the longest time it went
// without doing so.
DWORD lastTick = 0;
DWORD longestGap = 0;
DWORD longestGapFrom = 0;
void NoteGapUntil(DWORD now) {
  if (now - lastTick > longestGap) {
    longestGap = now - lastTick;
    longestGapFrom = lastTick;
  }
  lastTick = now;
}
void CALLBACK NoteTick(HWND, UINT, UINT_PTR, DWORD) { NoteGapUntil(GetTickCount()); }

// A server that trickles its answer, a byte every 2 s, never lets a single wait run out: only the
// deadline ends the request. The calling thread's messages are dispatched all the while: its
// 100 ms timer never waits as long as the gap between two bytes (a wait that dispatched only when
// a byte came, or at its end, would leave gaps of 2 s and more).
TEST(HttpGetText, AServerThatTricklesItsAnswerIsLeftAtTheDeadline) {
  struct Case {
    const char* name;
    test::DripAnswer drip;
  };
  const Case cases[] = {
      {"a header byte at a time", {"HTTP/1.1 200 OK\r\nX-Slow: ", "a"}},
      {"a 100 MB body a byte at a time",
       {"HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\nConnection: close\r\n\r\n", "a"}},
  };
  const UINT_PTR timer = SetTimer(nullptr, 0, 100, NoteTick);
  ASSERT_NE(timer, 0u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestHttpServer server(c.drip);
    const DWORD started = GetTickCount();
    lastTick = started;
    longestGap = 0;
    EXPECT_EQ(HttpGetText(server.Address(L"/desktop_stats.jsp")), L"");
    const DWORD elapsed = GetTickCount() - started;
    NoteGapUntil(started + elapsed);
    EXPECT_GE(elapsed, kHttpDeadlineMs - 100);
    EXPECT_LT(elapsed, kHttpDeadlineMs + 1000);
    EXPECT_LT(longestGap, 1500u)
        << "the waiting thread's timer messages were dispatched all the while; the longest gap began "
        << longestGapFrom - started << " ms after the call";
    EXPECT_EQ(server.Requests().size(), 1u);
    RecordProperty(std::string("trickling_ms_") + (c.drip.head.find("Length") == std::string::npos ? "head" : "body"),
                   static_cast<int>(elapsed));
  }
  KillTimer(nullptr, timer);
}

}  // namespace
