#include "sysutil/http_get.h"

#include <algorithm>

#include "sysutil/winhttp_api.h"

namespace tandu {

namespace {

struct TUrlParts {
  std::wstring host;
  INTERNET_PORT port = 0;
  std::wstring object;  // path and query
  bool secure = false;
};

bool SplitUrl(const TWinHttpApi& api, const std::wstring& address, TUrlParts& parts) {
  URL_COMPONENTS c{};
  c.dwStructSize = sizeof(c);
  c.dwSchemeLength = c.dwHostNameLength = c.dwUrlPathLength = c.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!api.CrackUrl(address.c_str(), static_cast<DWORD>(address.size()), 0, &c)) return false;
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

bool StatusIsSuccess(const TWinHttpApi& api, HINTERNET request) {
  DWORD status = 0;
  DWORD size = sizeof(status);
  if (!api.QueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                        &status, &size, WINHTTP_NO_HEADER_INDEX)) {
    return false;
  }
  return status >= 200 && status < 300;
}

// The body up to the size cap and the deadline; false when a read fails.
bool ReadBody(const TWinHttpApi& api, HINTERNET request, DWORD started, std::string& body) {
  char buffer[4096];
  while (body.size() < kHttpMaxAnswerBytes && ::GetTickCount() - started < kHttpBodyDeadlineMs) {
    const DWORD wanted = static_cast<DWORD>(std::min(sizeof(buffer), kHttpMaxAnswerBytes - body.size()));
    DWORD got = 0;
    if (!api.ReadData(request, buffer, wanted, &got)) return false;
    if (got == 0) break;
    body.append(buffer, got);
  }
  return true;
}

std::wstring Get(const TWinHttpApi& api, const std::wstring& address) {
  const DWORD started = ::GetTickCount();
  TUrlParts url;
  if (!SplitUrl(api, address, url)) return {};

  TInternetHandle session(
      api, api.Open(nullptr, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) return {};
  if (!api.SetTimeouts(session.Get(), kHttpResolveTimeoutMs, kHttpConnectTimeoutMs, kHttpSendTimeoutMs,
                       kHttpReceiveTimeoutMs)) {
    return {};
  }
  TInternetHandle connection(api, api.Connect(session.Get(), url.host.c_str(), url.port, 0));
  if (!connection) return {};
  const DWORD flags = WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY |
                      (url.secure ? WINHTTP_FLAG_SECURE : 0);
  TInternetHandle request(api, api.OpenRequest(connection.Get(), L"GET", url.object.c_str(), nullptr,
                                               WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, flags));
  if (!request) return {};

  DWORD redirects = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
  if (!api.SetOption(request.Get(), WINHTTP_OPTION_REDIRECT_POLICY, &redirects, sizeof(redirects))) return {};
  // The whole header within the receive bound, not the system's default of 90 seconds.
  DWORD headerTimeout = kHttpReceiveTimeoutMs;
  api.SetOption(request.Get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &headerTimeout, sizeof(headerTimeout));

  static const wchar_t kHeaders[] = L"Connection: close\r\n";
  if (!api.SendRequest(request.Get(), kHeaders, static_cast<DWORD>(-1), WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
      !api.ReceiveResponse(request.Get(), nullptr) || !StatusIsSuccess(api, request.Get())) {
    return {};
  }
  std::string body;
  if (!ReadBody(api, request.Get(), started, body)) return {};
  return Utf8ToText(body);
}

}  // namespace

std::wstring HttpGetText(const std::wstring& AAddress) {
  if (AAddress.empty()) return {};
  try {
    const TWinHttpApi* api = WinHttp();
    return api ? Get(*api, AAddress) : std::wstring();
  } catch (...) {
    return {};
  }
}

}  // namespace tandu
