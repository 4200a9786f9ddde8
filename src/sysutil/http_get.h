// One HTTP GET whose answer nobody waits long for.
#pragma once

#include <windows.h>

#include <string>

namespace tandu {

// Bounds of HttpGetText. The whole request ends kHttpDeadlineMs after the call began, whatever
// the server does: the request runs on a thread of its own, and when the deadline passes its
// handles are closed and the call returns without it. Within that, each wait of the system is
// bounded on its own: finding the host's address, connecting, sending the request, and every
// wait for answer bytes. At most kHttpMaxAnswerBytes of the body are read. An endpoint that
// accepts and never answers thus costs about kHttpReceiveTimeoutMs, an unreachable one about
// kHttpConnectTimeoutMs, and one that answers a byte at a time kHttpDeadlineMs.
constexpr DWORD kHttpResolveTimeoutMs = 2000;
constexpr DWORD kHttpConnectTimeoutMs = 3000;
constexpr DWORD kHttpSendTimeoutMs = 3000;
constexpr DWORD kHttpReceiveTimeoutMs = 3000;
constexpr DWORD kHttpDeadlineMs = 5000;
constexpr size_t kHttpMaxAnswerBytes = 64 * 1024;

// GETs AAddress (http:// or https://) with the one added header "Connection: close", the
// address sent as written (nothing percent-encoded), no redirect followed. Answers the body
// (UTF-8, at most kHttpMaxAnswerBytes of it) as text; "" for an empty address, any failure of
// the request, a status other than 2xx, or a request that did not end by the deadline. Raises
// nothing. Any thread: the calling thread waits, dispatching its window messages meanwhile (so
// the main thread's windows keep answering); a WM_QUIT seen there ends the wait at once.
std::wstring HttpGetText(const std::wstring& AAddress, DWORD ADeadlineMs = kHttpDeadlineMs);

}  // namespace tandu
