// The worker's side of the hand-over between the install workers and the wizard: the progress
// view the workers fill, the two messages that tell the wizard's window the end, and the result
// flags those messages carry.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

namespace tandu {

// The progress page as the workers see it. Every call is made on the main thread (the workers
// hand them over); the page outlives the worker.
class InstallProgressView {
 public:
  virtual void AddDetailsLine(const std::wstring& line) = 0;
  virtual void SetProgressPosition(int position) = 0;
  virtual void SetProgressMax(int max) = 0;
  virtual int ProgressMax() const = 0;
  // The extraction pass before the first action: ADone of ATotal bytes decoded. Calls come
  // before the first SetProgressPosition of a run, with ADone rising and ATotal fixed; the
  // last call of a complete pass has ADone == ATotal. Sent at most once per percent.
  virtual void SetPassProgress(uint64_t /*ADone*/, uint64_t /*ATotal*/) {}

 protected:
  ~InstallProgressView() = default;
};

// The worker's own details-line operation, as given to an add-on installer.
using TAddToLog = std::function<void(const std::wstring&)>;
using TInstallProc = std::function<void(const TAddToLog&)>;

// From the worker to the wizard's main window, at the end of a run: first WM_SETRESULT is sent
// (the worker waits until it is handled), then WM_CHANGEPAGE is posted.
constexpr UINT WM_CHANGEPAGE = WM_USER + 401;  // 1425: move on; WParam 1, LParam the restart flag
constexpr UINT WM_SETRESULT = WM_USER + 402;   // 1426: WParam OK; LParam the result flags

// WM_SETRESULT's LParam: low word nonzero = do not restart Explorer, high word nonzero = update.
inline LPARAM MakeResultFlags(bool ADoNotRestartExplorer, bool AIsUpdating) {
  return MAKELPARAM(ADoNotRestartExplorer ? 1 : 0, AIsUpdating ? 1 : 0);
}
inline bool ResultDoNotRestartExplorer(LPARAM AFlags) { return LOWORD(AFlags) != 0; }
inline bool ResultIsUpdating(LPARAM AFlags) { return HIWORD(AFlags) != 0; }

}  // namespace tandu
