/*
 * Captures the debug text this process sends by catching, in a vectored exception handler, the
 * exceptions that carry it. One process-wide registry pairs each living log with its own queue:
 * the first log constructed installs the handler, the last one destroyed removes it. The handler
 * runs on the sending thread and appends the text to every registered queue; Take empties only the
 * queue of its own log. One mutex guards the registry and its queues.
 */
#include "debug_output.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>

namespace tandu::test {
namespace {

constexpr DWORD kPrintWide = 0x4001000AL;  // DBG_PRINTEXCEPTION_WIDE_C
constexpr DWORD kPrint = 0x40010006L;      // DBG_PRINTEXCEPTION_C

struct Logs {
  std::mutex lock;
  std::vector<std::pair<const DebugOutputLog*, std::deque<std::wstring>>> live;  // guarded by lock
  PVOID handler = nullptr;                                                       // guarded by lock
};
Logs& AllLogs() {
  static Logs* logs = new Logs;  // outlives every log, whatever the order of static destruction
  return *logs;
}

// The wide text this thread sent last, which the system may send again as ANSI.
thread_local std::wstring t_lastWide;

std::wstring Widen(const char* text) {
  const int size = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  // A size of 0 means the conversion failed and 1 means only the terminator, so both give an empty
  // string.
  if (size <= 1) return std::wstring();
  std::wstring wide(static_cast<size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), size);
  // The length -1 makes the size include the terminating null: "abc" gives 4, cut back to 3 here.
  wide.resize(static_cast<size_t>(size) - 1);
  return wide;
}

LONG CALLBACK RecordDebugOutput(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* record = info->ExceptionRecord;
  if ((record->ExceptionCode != kPrintWide && record->ExceptionCode != kPrint) || record->NumberParameters < 2 ||
      !record->ExceptionInformation[1])
    return EXCEPTION_CONTINUE_SEARCH;
  // The calls below may change the thread's last error, which the sender could still want to read,
  // so each later exit restores it.
  const DWORD error = ::GetLastError();
  std::wstring text;
  if (record->ExceptionCode == kPrintWide) {
    text = reinterpret_cast<const wchar_t*>(record->ExceptionInformation[1]);
    t_lastWide = text;
  } else {
    text = Widen(reinterpret_cast<const char*>(record->ExceptionInformation[1]));
    // Clearing the remembered text whether or not it matches lets one wide text swallow at most
    // one ANSI repeat; the same line sent again as ANSI is then recorded.
    const bool again = !t_lastWide.empty() && text == t_lastWide;
    t_lastWide.clear();
    if (again) {
      ::SetLastError(error);
      return EXCEPTION_CONTINUE_SEARCH;
    }
  }
  Logs& logs = AllLogs();
  {
    std::lock_guard<std::mutex> hold(logs.lock);
    for (auto& log : logs.live) {
      log.second.push_back(text);
      if (log.second.size() > DebugOutputLog::kKeptLines) log.second.pop_front();
    }
  }
  ::SetLastError(error);
  return EXCEPTION_CONTINUE_SEARCH;  // a debugger, DebugView and the system still get it
}

}  // namespace

DebugOutputLog::DebugOutputLog() {
  Logs& logs = AllLogs();
  std::lock_guard<std::mutex> hold(logs.lock);
  logs.live.emplace_back(this, std::deque<std::wstring>());
  if (!logs.handler) logs.handler = ::AddVectoredExceptionHandler(1, RecordDebugOutput);
}

DebugOutputLog::~DebugOutputLog() {
  Logs& logs = AllLogs();
  std::lock_guard<std::mutex> hold(logs.lock);
  logs.live.erase(
      std::remove_if(logs.live.begin(), logs.live.end(), [this](const auto& log) { return log.first == this; }),
      logs.live.end());
  if (logs.live.empty() && logs.handler) {
    ::RemoveVectoredExceptionHandler(logs.handler);
    logs.handler = nullptr;
  }
}

std::vector<std::wstring> DebugOutputLog::Take() {
  Logs& logs = AllLogs();
  std::lock_guard<std::mutex> hold(logs.lock);
  for (auto& log : logs.live) {
    if (log.first != this) continue;
    std::vector<std::wstring> lines(log.second.begin(), log.second.end());
    log.second.clear();
    return lines;
  }
  return {};
}

}  // namespace tandu::test
