// One setup at a time on the machine, across every session: a mutex in the global namespace that
// the running setup owns from its start to its end. Main thread.
//
// Any user may create a name in the global namespace, and a program may hold whatever it can
// open. So the mutex is made with a descriptor that lets nobody but the system and the
// administrators open it (nobody else can wait on it, and so hold it, once the setup lets go), with
// the Administrators as its owner, and a mutex found under the name counts as a setup's only when
// its owner is the Administrators or the system (or the calling user, where that user counts among
// the trustees: SecurityCalls::callingUserTrusted). A name that someone else took first is never
// taken for free: the setup then ends as if another ran, which delays an installation until that
// user's processes end but never lets two setups work at once, nor anyone else's code decide
// what a setup does.
#pragma once

#include <windows.h>

#include "sysutil/win_handles.h"

namespace tandu {

enum class SetupLockResult {
  kAcquired,    // this process owns it until Release or its end
  kOtherSetup,  // a setup owns it
  kNameTaken,   // someone else took the name (or it cannot be opened): treated as another setup
};

class SetupLock {
 public:
  // The name of the lock, in the global namespace.
  static const wchar_t* const Name;

  SetupLock() = default;
  ~SetupLock() { Release(); }
  SetupLock(const SetupLock&) = delete;
  SetupLock& operator=(const SetupLock&) = delete;

  // Tries once, without waiting. A mutex left by a setup that ended (released or abandoned) is
  // taken over.
  SetupLockResult Acquire();
  bool Held() const { return owned_; }
  void Release();

 private:
  win::Handle mutex_;
  bool owned_ = false;
};

}  // namespace tandu
