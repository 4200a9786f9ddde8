// Holds off the end of the session (logoff, shutdown, restart) while the installation runs: a
// hidden top-level window of its own answers WM_QUERYENDSESSION with FALSE and carries the reason
// Windows shows beside the program (ShutdownBlockReasonCreate). Made, used and destroyed on one
// thread that processes its messages (the main thread: the wizard's loop, the silent run's wait).
#pragma once

#include <windows.h>

#include <string>

namespace tandu {

class SessionEndHold {
 public:
  SessionEndHold() = default;
  ~SessionEndHold() { Release(); }
  SessionEndHold(const SessionEndHold&) = delete;
  SessionEndHold& operator=(const SessionEndHold&) = delete;

  // Starts holding the session's end with `reason`; a hold already running takes the new reason.
  // False when the window could not be made (the session's end is then not held off).
  bool Hold(const std::wstring& reason);
  // Lets the session end again: the reason goes and the window is destroyed.
  void Release();

  bool Held() const { return window_ != nullptr; }
  // The hidden window that answers for the hold, or null.
  HWND Window() const { return window_; }

 private:
  HWND window_ = nullptr;
};

}  // namespace tandu
