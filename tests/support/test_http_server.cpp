#include "test_http_server.h"

#include <ws2tcpip.h>

#include <stdexcept>

namespace tandu::test {

namespace {

struct WinsockScope {
  WinsockScope() {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) throw std::runtime_error("WSAStartup failed");
  }
  ~WinsockScope() { WSACleanup(); }
};

// Waits up to `ms` for `socket` to become readable.
bool Readable(SOCKET socket, int ms) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(socket, &set);
  // 50 ms becomes 0 s and 50000 µs; 1500 ms would become 1 s and 500000 µs.
  timeval tv{ms / 1000, (ms % 1000) * 1000};
  return select(0, &set, nullptr, nullptr, &tv) == 1;
}

std::string Lower(std::string text) {
  for (char& ch : text) ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
  return text;
}

}  // namespace

TestHttpServer::TestHttpServer(bool answer, std::string statusLine, std::string body, std::string headers,
                               unsigned short port)
    : answer_(answer), statusLine_(std::move(statusLine)), body_(std::move(body)), headers_(std::move(headers)) {
  Listen(port);
}

TestHttpServer::TestHttpServer(DripAnswer drip, unsigned short port) : answer_(true), drip_(std::move(drip)) {
  Listen(port);
}

void TestHttpServer::Listen(unsigned short port) {
  static WinsockScope winsock;
  listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener_ == INVALID_SOCKET) throw std::runtime_error("socket failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(port);
  if (port != 0) {
    const BOOL reuse = TRUE;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse), sizeof reuse);
  }
  int size = sizeof(addr);
  if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(listener_, 4) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &size) != 0) {
    closesocket(listener_);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

TestHttpServer::~TestHttpServer() {
  stop_ = true;
  // The thread uses the listener and adds to held_, so it must have ended before either is touched
  // here; after that no lock is needed.
  thread_.join();
  closesocket(listener_);
  for (SOCKET s : held_) closesocket(s);
}

std::wstring TestHttpServer::Address(const std::wstring& path) const {
  return L"http://127.0.0.1:" + std::to_wstring(port_) + path;
}

std::vector<std::string> TestHttpServer::Requests() const {
  std::lock_guard<std::mutex> guard(lock_);
  return requests_;
}

std::string TestHttpServer::OnlyRequestLine() const {
  const std::vector<std::string> requests = Requests();
  if (requests.size() != 1) return {};
  return requests[0].substr(0, requests[0].find("\r\n"));
}

void TestHttpServer::Serve() {
  while (!stop_) {
    if (!Readable(listener_, 50)) continue;
    SOCKET client = accept(listener_, nullptr, nullptr);
    if (client != INVALID_SOCKET) Handle(client);
  }
}

void TestHttpServer::Handle(SOCKET client) {
  std::string head;
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos && !stop_) {
    if (!Readable(client, 50)) continue;
    const int got = recv(client, buffer, sizeof(buffer), 0);
    if (got <= 0) break;
    head.append(buffer, static_cast<size_t>(got));
  }
  {
    std::lock_guard<std::mutex> guard(lock_);
    requests_.push_back(head.substr(0, head.find("\r\n\r\n")));
    if (!answer_) {
      held_.push_back(client);
      return;
    }
  }
  if (!drip_.head.empty()) {
    Drip(client);
    return;
  }
  const std::string answer = "HTTP/1.1 " + statusLine_ + "\r\nContent-Length: " + std::to_string(body_.size()) +
                             "\r\nConnection: close\r\n" + headers_ + "\r\n" + body_;
  for (size_t sent = 0; sent < answer.size();) {
    const int n = send(client, answer.data() + sent, static_cast<int>(answer.size() - sent), 0);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  shutdown(client, SD_SEND);
  closesocket(client);
}

void TestHttpServer::Drip(SOCKET client) {
  bool open = send(client, drip_.head.data(), static_cast<int>(drip_.head.size()), 0) > 0;
  // Each byte is due `intervalMs` after the one before by the clock: on a loaded machine a Sleep
  // lasts longer than asked, and counted sleeps would stretch the gap past a client's bound.
  DWORD due = GetTickCount();
  for (size_t i = 0; open && !stop_ && !drip_.unit.empty(); ++i) {
    due += static_cast<DWORD>(drip_.intervalMs);
    while (!stop_ && static_cast<LONG>(due - GetTickCount()) > 0) Sleep(20);
    open = send(client, &drip_.unit[i % drip_.unit.size()], 1, 0) == 1;
  }
  closesocket(client);
}

bool HasHeader(const std::string& request, const std::string& name, const std::string& value) {
  // Header lines follow the request line, each after a CR LF.
  for (size_t pos = request.find("\r\n"); pos != std::string::npos;) {
    const size_t end = request.find("\r\n", pos + 2);
    const std::string line = request.substr(pos + 2, end == std::string::npos ? std::string::npos : end - pos - 2);
    const size_t colon = line.find(':');
    if (colon != std::string::npos && Lower(line.substr(0, colon)) == Lower(name) &&
        line.substr(colon + 1) == " " + value) {
      return true;
    }
    pos = end;
  }
  return false;
}

}  // namespace tandu::test
