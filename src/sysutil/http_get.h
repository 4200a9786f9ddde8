// One HTTP GET whose answer nobody waits long for.
#pragma once

#include <windows.h>

#include <string>

namespace tandu {

// Bounds of HttpGetText. Each wait of the system is bounded on its own: finding the host's
// address, connecting, sending the request, and every wait for answer bytes (also the wait for
// the whole header). The body is read until it ends, until kHttpMaxAnswerBytes were read, or
// until kHttpBodyDeadlineMs after the call began, whichever comes first. An endpoint that
// accepts and never answers thus costs about kHttpReceiveTimeoutMs; an unreachable one about
// kHttpConnectTimeoutMs.
constexpr DWORD kHttpResolveTimeoutMs = 2000;
constexpr DWORD kHttpConnectTimeoutMs = 3000;
constexpr DWORD kHttpSendTimeoutMs = 3000;
constexpr DWORD kHttpReceiveTimeoutMs = 3000;
constexpr DWORD kHttpBodyDeadlineMs = 5000;
constexpr size_t kHttpMaxAnswerBytes = 64 * 1024;

// GETs AAddress (http:// or https://) with the one added header "Connection: close", the
// address sent as written (nothing percent-encoded), no redirect followed. Answers the body
// (UTF-8, at most kHttpMaxAnswerBytes of it) as text; "" for an empty address, any failure of
// the request, or a status other than 2xx. Raises nothing. Blocks the calling thread; any thread.
std::wstring HttpGetText(const std::wstring& AAddress);

}  // namespace tandu
