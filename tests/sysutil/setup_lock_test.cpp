// One setup at a time: the machine-wide mutex, taken by one owner at a time, taken over from a
// setup that ended, and a name someone else took first never counted as free.
#include "sysutil/setup_lock.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <sddl.h>

#include <thread>

#include "sysutil/win_handles.h"

using namespace tandu;

namespace {

// Acquire on a thread of its own (a mutex is owned by a thread, and its owner may take it again).
SetupLockResult AcquireElsewhere() {
  SetupLockResult result = SetupLockResult::kNameTaken;
  std::thread([&] {
    SetupLock lock;
    result = lock.Acquire();
  }).join();
  return result;
}

TEST(SetupLock, OneOwnerAtATime) {
  {
    SetupLock first;
    ASSERT_EQ(static_cast<int>(first.Acquire()), static_cast<int>(SetupLockResult::kAcquired));
    EXPECT_TRUE(first.Held());
    EXPECT_EQ(static_cast<int>(AcquireElsewhere()), static_cast<int>(SetupLockResult::kOtherSetup));
    first.Release();
    EXPECT_FALSE(first.Held());
    EXPECT_EQ(static_cast<int>(AcquireElsewhere()), static_cast<int>(SetupLockResult::kAcquired))
        << "released: the next setup takes it";
  }
  // A setup whose thread ended without letting go (the mutex abandoned) blocks nobody.
  auto* ended = new SetupLock;
  std::thread([ended] {
    ASSERT_EQ(static_cast<int>(ended->Acquire()), static_cast<int>(SetupLockResult::kAcquired));
  }).join();
  SetupLock next;
  EXPECT_EQ(static_cast<int>(next.Acquire()), static_cast<int>(SetupLockResult::kAcquired));
  delete ended;
}

// Someone created the name first: with a list that lets them hold it (owned by another user), or
// one that lets nobody else open it. Neither is taken for a free lock.
TEST(SetupLock, ANameSomeoneElseTookIsNeverFree) {
  for (const wchar_t* sddl : {L"O:S-1-5-21-1-2-3-1001D:(A;;GA;;;WD)", L"O:S-1-5-21-1-2-3-1001D:P(D;;GA;;;WD)"}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(sddl)));
    win::LocalMemory<PSECURITY_DESCRIPTOR> sd;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, sd.Put(), nullptr));
    SECURITY_ATTRIBUTES sa{sizeof sa, sd.Get(), FALSE};
    win::Handle squatter(CreateMutexW(&sa, FALSE, SetupLock::Name));
    ASSERT_TRUE(squatter);
    ASSERT_NE(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    SetupLock lock;
    EXPECT_EQ(static_cast<int>(lock.Acquire()), static_cast<int>(SetupLockResult::kNameTaken));
    EXPECT_FALSE(lock.Held());
  }
}

}  // namespace
