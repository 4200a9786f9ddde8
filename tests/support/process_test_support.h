// The stand-in client (Lumo.exe, copied next to the process tests at build time) run under a
// name of the test's choice from a scratch folder of its own, and a message-only window.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "sysutil/win_handles.h"
#include "test_support.h"

namespace tandu::test {

// What a stand-in client does with messages, chosen by a flag file beside its copy.
enum class Standin {
  ClosesOnRequest,
  IgnoresClose,  // "<exe>.ignore-close": ignores WM_CLOSE and must be terminated
  Hangs,         // "<exe>.hang": opens its window and never answers a message again
};

// A copy of the stand-in client named exeName in the scratch folder; returns its full path.
std::wstring PlaceStandinClient(const ScratchDir& dir, const std::wstring& exeName,
                                Standin behaviour = Standin::ClosesOnRequest);

// The number of running processes whose executable file name is exeName (case-insensitive).
int CountProcesses(const std::wstring& exeName);

// Where a RunningStandin's copy goes: this full path (its folder exists) instead of a scratch
// folder of its own. A copy already there (one a RunningStandin runs) is started once more; the
// flag files beside it are the copy's, so every process of it behaves alike.
struct AtPath {
  std::wstring path;
};

// A started copy of the stand-in client whose "fMain" window is up. Terminated when destroyed;
// a copy placed AtPath is left in place.
class RunningStandin {
 public:
  RunningStandin(const std::wstring& exeName, Standin behaviour);
  RunningStandin(const AtPath& at, Standin behaviour);
  ~RunningStandin();
  RunningStandin(const RunningStandin&) = delete;
  RunningStandin& operator=(const RunningStandin&) = delete;

  HWND Window() const { return window_; }
  DWORD ProcessId() const { return process_.id; }
  const std::wstring& Path() const { return path_; }
  // Whether the process ended within waitMs.
  bool Ended(DWORD waitMs = 0) const;

 private:
  void Start();

  std::optional<ScratchDir> dir_;
  std::wstring path_;
  StartedProcess process_;
  HWND window_ = nullptr;
};

// A message-only window on the calling thread that hands every message to a handler.
class MessageWindow {
 public:
  using Handler = std::function<void(HWND, UINT, WPARAM, LPARAM)>;
  explicit MessageWindow(Handler handler);
  ~MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  HWND Get() const { return window_; }

 private:
  static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
  Handler handler_;
  HWND window_ = nullptr;
};

}  // namespace tandu::test
