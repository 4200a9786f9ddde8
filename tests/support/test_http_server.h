// A small HTTP server on 127.0.0.1 for the tests of outgoing requests. It runs on a thread of
// its own from construction to destruction and serves one connection at a time.
#pragma once

#include <winsock2.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tandu::test {

// An answer that trickles: Head at once, then one byte of Unit (cycling) every IntervalMs until
// the client goes away or the server ends.
struct DripAnswer {
  std::string Head;
  std::string Unit;
  int IntervalMs = 2000;
};

class TestHttpServer {
 public:
  // With AAnswer each request gets AStatusLine ("200 OK"), AHeaders (each line ended by CR LF),
  // the body and its length, then the connection is closed. Without it the server reads the
  // request and then never answers (the connection stays open until destruction). APort 0
  // takes a free port; another one is taken even while earlier connections on it linger.
  explicit TestHttpServer(bool AAnswer = true, std::string AStatusLine = "200 OK", std::string ABody = "OK",
                          std::string AHeaders = "", unsigned short APort = 0);
  // Answers every request with ADrip, on APort (0: a free one).
  explicit TestHttpServer(DripAnswer ADrip, unsigned short APort = 0);
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  // The port it listens on.
  unsigned short Port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by APath.
  std::wstring Address(const std::wstring& APath) const;
  // The request heads received so far (request line and headers, up to the empty line).
  std::vector<std::string> Requests() const;
  // The request line ("GET /x HTTP/1.1") of the only request; "" unless there was exactly one.
  std::string OnlyRequestLine() const;

 private:
  void Listen(unsigned short APort);
  void Serve();
  void Drip(SOCKET client);
  void Handle(SOCKET client);

  const bool answer_;
  const std::string statusLine_, body_, headers_;
  const DripAnswer drip_;
  SOCKET listener_ = INVALID_SOCKET;
  unsigned short port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex lock_;
  std::vector<std::string> requests_;
  std::vector<SOCKET> held_;
  std::thread thread_;
};

// Whether a request head carries the header line (name and value, name case-insensitive).
bool HasHeader(const std::string& ARequest, const std::string& AName, const std::string& AValue);

}  // namespace tandu::test
