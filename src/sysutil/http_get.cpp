#include "sysutil/http_get.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "sysutil/failure_boundary.h"
#include "sysutil/message_pump.h"
#include "sysutil/win_handles.h"
#include "sysutil/winhttp_api.h"

namespace tandu {

namespace {

struct UrlParts {
  std::wstring host;
  INTERNET_PORT port = 0;
  std::wstring object;  // path and query
  bool secure = false;
};

bool SplitUrl(const WinHttpApi& api, const std::wstring& address, UrlParts& parts) {
  URL_COMPONENTS c{};
  c.dwStructSize = sizeof(c);
  c.dwSchemeLength = c.dwHostNameLength = c.dwUrlPathLength = c.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!api.crackUrl(address.c_str(), static_cast<DWORD>(address.size()), 0, &c)) return false;
  if (c.nScheme != INTERNET_SCHEME_HTTP && c.nScheme != INTERNET_SCHEME_HTTPS) return false;
  if (c.dwHostNameLength == 0) return false;
  parts.host.assign(c.lpszHostName, c.dwHostNameLength);
  parts.port = c.nPort;
  parts.object.assign(c.lpszUrlPath, c.dwUrlPathLength);
  parts.object.append(c.lpszExtraInfo, c.dwExtraInfoLength);
  if (parts.object.empty()) parts.object = L"/";
  parts.secure = c.nScheme == INTERNET_SCHEME_HTTPS;
  return true;
}

std::wstring Utf8ToText(const std::string& bytes) {
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, nullptr, 0);
  std::wstring text(static_cast<size_t>(std::max(length, 0)), L'\0');
  if (length > 0) ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, text.data(), length);
  return text;
}

bool StatusIsSuccess(const WinHttpApi& api, HINTERNET request) {
  DWORD status = 0;
  DWORD size = sizeof(status);
  if (!api.queryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                        &status, &size, WINHTTP_NO_HEADER_INDEX)) {
    return false;
  }
  return status >= 200 && status < 300;
}

// One request shared by the thread that runs it and the caller that waits for it; the last of
// the two to let go frees it. Every handle the request opens is held here, so that the caller can
// close them when the deadline passes (WinHTTP then fails the call in progress on that handle).
class RequestJob {
 public:
  RequestJob(const WinHttpApi& table, std::wstring url, DWORD startTick, DWORD deadline)
      : api(table),
        address(std::move(url)),
        started(startTick),
        deadlineMs(deadline),
        done(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~RequestJob() { CloseAll(); }
  RequestJob(const RequestJob&) = delete;
  RequestJob& operator=(const RequestJob&) = delete;

  // Takes `raw` over; null when it is null or the caller has already given up (it is then
  // closed at once).
  HINTERNET Adopt(HINTERNET raw) {
    WinHttpHandle handle(raw);
    if (!handle) return nullptr;
    std::lock_guard<std::mutex> guard(lock_);
    if (abandoned_) return nullptr;
    handles_.push_back(std::move(handle));
    return raw;
  }
  // Closes every handle still open, the newest (the request) first. Either thread.
  void CloseAll() {
    std::lock_guard<std::mutex> guard(lock_);
    while (!handles_.empty()) handles_.pop_back();
  }
  // The caller gives up: what is open is closed, and nothing opened later stays open.
  void Abandon() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      abandoned_ = true;
    }
    CloseAll();
  }
  bool Expired() const { return ::GetTickCount() - started >= deadlineMs; }

  const WinHttpApi& api;
  const std::wstring address;
  const DWORD started;
  const DWORD deadlineMs;
  const win::Handle done;  // set when the request thread has its answer
  std::wstring answer;     // written by the request thread before `done`, read after it

 private:
  std::mutex lock_;
  bool abandoned_ = false;
  std::vector<WinHttpHandle> handles_;
};

// The body up to the size cap and the deadline; false when a read fails.
bool ReadBody(RequestJob& job, HINTERNET request, std::string& body) {
  char buffer[4096];
  while (body.size() < kHttpMaxAnswerBytes && !job.Expired()) {
    const DWORD wanted = static_cast<DWORD>(std::min(sizeof(buffer), kHttpMaxAnswerBytes - body.size()));
    DWORD got = 0;
    if (!job.api.readData(request, buffer, wanted, &got)) return false;
    if (got == 0) break;
    body.append(buffer, got);
  }
  return true;
}

std::wstring Get(RequestJob& job) {
  const WinHttpApi& api = job.api;
  UrlParts url;
  if (!SplitUrl(api, job.address, url)) return {};

  HINTERNET session = job.Adopt(
      api.open(nullptr, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) return {};
  if (!api.setTimeouts(session, kHttpResolveTimeoutMs, kHttpConnectTimeoutMs, kHttpSendTimeoutMs,
                       kHttpReceiveTimeoutMs)) {
    return {};
  }
  HINTERNET connection = job.Adopt(api.connect(session, url.host.c_str(), url.port, 0));
  if (!connection) return {};
  const DWORD flags =
      WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY | (url.secure ? WINHTTP_FLAG_SECURE : 0);
  HINTERNET request = job.Adopt(api.openRequest(connection, L"GET", url.object.c_str(), nullptr, WINHTTP_NO_REFERER,
                                                WINHTTP_DEFAULT_ACCEPT_TYPES, flags));
  if (!request) return {};

  DWORD redirects = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
  if (!api.setOption(request, WINHTTP_OPTION_REDIRECT_POLICY, &redirects, sizeof(redirects))) return {};
  // The whole header within the receive bound, not the system's default of 90 seconds.
  DWORD headerTimeout = kHttpReceiveTimeoutMs;
  api.setOption(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &headerTimeout, sizeof(headerTimeout));

  static const wchar_t kHeaders[] = L"Connection: close\r\n";
  if (!api.sendRequest(request, kHeaders, static_cast<DWORD>(-1), WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
      !api.receiveResponse(request, nullptr) || !StatusIsSuccess(api, request)) {
    return {};
  }
  std::string body;
  if (!ReadBody(job, request, body) || job.Expired()) return {};
  return Utf8ToText(body);
}

// The request thread's body; it owns one reference to the job.
void RunJob(std::shared_ptr<RequestJob> job) {
  AtThreadEntry([&job] { job->answer = Get(*job); });  // an exception leaves no answer
  job->CloseAll();
  ::SetEvent(job->done.Get());
}

// Waits for `event` until the deadline, dispatching the thread's messages. False at the
// deadline or when the application is terminating.
bool WaitForAnswer(const RequestJob& job, HANDLE event) {
  const DWORD elapsed = ::GetTickCount() - job.started;
  return elapsed < job.deadlineMs && WaitPumping(event, job.deadlineMs - elapsed) == WaitEnd::Signalled;
}

}  // namespace

std::wstring HttpGetText(const std::wstring& AAddress, DWORD ADeadlineMs) {
  if (AAddress.empty()) return {};
  return AtGuardedStep(std::wstring(), [&]() -> std::wstring {
    const DWORD started = ::GetTickCount();
    const WinHttpApi* api = WinHttp();
    if (!api) return {};
    auto job = std::make_shared<RequestJob>(*api, AAddress, started, ADeadlineMs);
    if (!job->done) return {};
    std::thread(RunJob, job).detach();
    if (!WaitForAnswer(*job, job->done.Get())) {
      // The thread may still be inside a call; it ends once that call fails on the closed handle
      // (or at its own bounds) and then lets go of the job.
      job->Abandon();
      return {};
    }
    return job->answer;
  });
}

}  // namespace tandu
