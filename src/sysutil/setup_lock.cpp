#include "sysutil/setup_lock.h"

#include <aclapi.h>
#include <sddl.h>

#include "sysutil/folder_security.h"

namespace tandu {

const wchar_t* const SetupLock::Name = L"Global\\Tandu.Setup.Running";

namespace {

// Full control for the system and the administrators; nobody else may open it.
const wchar_t kLockDescriptor[] = L"O:BAD:P(A;;GA;;;SY)(A;;GA;;;BA)";

bool OwnerIsTrusted(HANDLE mutex) {
  PSID owner = nullptr;
  win::LocalMemory<PSECURITY_DESCRIPTOR> sd;
  return ::GetSecurityInfo(mutex, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                           sd.Put()) == ERROR_SUCCESS &&
         IsTrustedOwner(owner);
}

}  // namespace

SetupLockResult SetupLock::Acquire() {
  if (owned_) return SetupLockResult::kAcquired;
  win::LocalMemory<PSECURITY_DESCRIPTOR> sd;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(kLockDescriptor, SDDL_REVISION_1, sd.Put(), nullptr)) {
    return SetupLockResult::kNameTaken;
  }
  SECURITY_ATTRIBUTES sa{sizeof sa, sd.Get(), FALSE};
  win::Handle mutex(::CreateMutexW(&sa, TRUE, Name));
  if (!mutex) return SetupLockResult::kNameTaken;  // there, and not ours to open
  if (::GetLastError() != ERROR_ALREADY_EXISTS) {
    mutex_ = std::move(mutex);
    owned_ = true;
    return SetupLockResult::kAcquired;
  }
  if (!OwnerIsTrusted(mutex.Get())) return SetupLockResult::kNameTaken;
  // A setup's mutex that nobody owns any more (its setup ended, or was ended) is ours now.
  const DWORD wait = ::WaitForSingleObject(mutex.Get(), 0);
  if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED) return SetupLockResult::kOtherSetup;
  mutex_ = std::move(mutex);
  owned_ = true;
  return SetupLockResult::kAcquired;
}

void SetupLock::Release() {
  if (owned_) ::ReleaseMutex(mutex_.Get());
  owned_ = false;
  mutex_.Reset();
}

}  // namespace tandu
