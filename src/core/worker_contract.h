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
  // The extraction pass before the first action: `done` of `total` bytes decoded. Calls come
  // before the first SetProgressPosition of a run, with `done` rising and `total` fixed; the
  // last call of a complete pass has `done` == `total`. Sent at most once per percent.
  virtual void SetPassProgress(uint64_t /*done*/, uint64_t /*total*/) {}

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
inline LPARAM MakeResultFlags(bool doNotRestartExplorer, bool isUpdating) {
  return MAKELPARAM(doNotRestartExplorer ? 1 : 0, isUpdating ? 1 : 0);
}
inline bool ResultDoNotRestartExplorer(LPARAM flags) { return LOWORD(flags) != 0; }
inline bool ResultIsUpdating(LPARAM flags) { return HIWORD(flags) != 0; }

}  // namespace tandu
