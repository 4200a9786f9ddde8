// The debug output (OutputDebugString) this process sends, as a debugger would see it:
// OutputDebugString raises an exception that carries the text, which a vectored handler sees
// first. Wine sends it to no one when WINEDEBUG=-all; this log keeps it for the test.
#pragma once

#include <string>
#include <vector>

namespace tandu::test {

// Collects the lines any thread of the process sends while it lives (the last kKeptLines). A
// wide text that the system sends again as ANSI is kept once. Logs may live side by side: each
// gets every line.
class DebugOutputLog {
 public:
  static constexpr size_t kKeptLines = 200;

  DebugOutputLog();
  ~DebugOutputLog();
  DebugOutputLog(const DebugOutputLog&) = delete;
  DebugOutputLog& operator=(const DebugOutputLog&) = delete;

  // The lines collected so far, oldest first; the log starts empty again.
  std::vector<std::wstring> Take();
};

}  // namespace tandu::test
