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

// An answer that trickles: `head` at once, then one byte of `unit` (cycling) every `intervalMs`
// until the client goes away or the server ends.
struct DripAnswer {
  std::string head;
  std::string unit;
  int intervalMs = 2000;
};

class TestHttpServer {
 public:
  // With `answer` each request gets `statusLine` ("200 OK"), `headers` (each line ended by CR LF),
  // the body and its length, then the connection is closed. Without it the server reads the
  // request and then never answers (the connection stays open until destruction). `port` 0
  // takes a free port; another one is taken even while earlier connections on it linger.
  explicit TestHttpServer(bool answer = true, std::string statusLine = "200 OK", std::string body = "OK",
                          std::string headers = "", unsigned short port = 0);
  // Answers every request with `drip`, on `port` (0: a free one).
  explicit TestHttpServer(DripAnswer drip, unsigned short port = 0);
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  // The port it listens on.
  unsigned short Port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by `path`.
  std::wstring Address(const std::wstring& path) const;
  // The request heads received so far (request line and headers, up to the empty line).
  std::vector<std::string> Requests() const;
  // The request line ("GET /x HTTP/1.1") of the only request; "" unless there was exactly one.
  std::string OnlyRequestLine() const;

 private:
  void Listen(unsigned short port);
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
bool HasHeader(const std::string& request, const std::string& name, const std::string& value);

}  // namespace tandu::test
