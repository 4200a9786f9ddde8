#include "sysutil/unique_handle.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <utility>

#include "sysutil/registry.h"
#include "sysutil/win_handles.h"

namespace tandu {
namespace {

// Whether h is still an open handle of this process.
bool IsOpen(HANDLE h) {
  DWORD flags = 0;
  return GetHandleInformation(h, &flags) != FALSE;
}

HANDLE NewEvent() { return CreateEventW(nullptr, TRUE, FALSE, nullptr); }

TEST(UniqueHandle, ClosesWhatItHoldsAndHandsOverOnRelease) {
  HANDLE first = NewEvent();
  HANDLE second = NewEvent();
  HANDLE kept = NewEvent();
  {
    win::Handle owner(first);
    owner.Reset(second);  // the first goes, the second is held
    EXPECT_FALSE(IsOpen(first));
    win::Handle moved(std::move(owner));
    EXPECT_FALSE(owner);
    EXPECT_EQ(moved.Get(), second);
    win::Handle released(kept);
    EXPECT_EQ(released.Release(), kept);
    EXPECT_FALSE(released);
  }
  EXPECT_FALSE(IsOpen(second));
  EXPECT_TRUE(IsOpen(kept));
  CloseHandle(kept);
}

// Taking the value already held again keeps it open: the owner closes it only once, later.
TEST(UniqueHandle, ResetWithTheHeldValueKeepsItOpen) {
  const HANDLE event = NewEvent();
  {
    win::Handle owner(event);
    owner.Reset(event);
    EXPECT_TRUE(IsOpen(event));
    EXPECT_EQ(owner.Get(), event);
  }
  EXPECT_FALSE(IsOpen(event));
}

TEST(UniqueHandle, EmptyValuesOfEachKind) {
  EXPECT_FALSE(win::Handle(INVALID_HANDLE_VALUE));
  EXPECT_FALSE(win::Handle(nullptr));
  EXPECT_FALSE(win::FindHandle());
  EXPECT_EQ(win::FindHandle().Get(), INVALID_HANDLE_VALUE);
  EXPECT_FALSE(win::OpenFileHandle(L"C:\\no-such-folder-of-tandu\\file.txt", GENERIC_READ, 0, OPEN_EXISTING, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

// A call that fills an out-parameter: the owner lets go of what it held and reads the call's
// handle at once, in the same expression.
TEST(UniqueHandle, AnOutParameterIsReadableAtOnce) {
  win::Handle token;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Put()) && token);
  const HANDLE held = token.Get();

  EXPECT_FALSE(OpenProcessToken(nullptr, TOKEN_QUERY, token.Put()) && token);  // refused
  EXPECT_FALSE(token);
  EXPECT_FALSE(IsOpen(held));

  RegKey key;  // a registry key's Open keeps what it held when the open fails
  ASSERT_EQ(key.Open(HKEY_LOCAL_MACHINE, L"Software", KEY_READ), ERROR_SUCCESS);
  const HKEY software = key.Get();
  EXPECT_NE(key.Open(HKEY_LOCAL_MACHINE, L"Software\\No such key of Tandu", KEY_READ), ERROR_SUCCESS);
  EXPECT_EQ(key.Get(), software);
}

// A close that sets the thread's last error itself (as a failing close does).
struct NoisyCloseTraits : win::NullIsEmpty<HANDLE, &::CloseHandle> {
  static void Close(HANDLE h) {
    ::CloseHandle(h);
    ::SetLastError(ERROR_INVALID_HANDLE);
  }
};

TEST(UniqueHandle, ClosingKeepsTheLastError) {
  win::UniqueHandle<NoisyCloseTraits> owner(NewEvent());
  SetLastError(ERROR_FILE_NOT_FOUND);
  owner.Reset();
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  {
    win::UniqueHandle<NoisyCloseTraits> scoped(NewEvent());
    SetLastError(ERROR_ACCESS_DENIED);
  }
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

// An object that counts its references.
class Counted : public IUnknown {
 public:
  ULONG refs = 1;  // the creator's
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
};

// The constructor takes a reference of its own; Attach adopts the caller's; Release hands the
// held one over; a new Attach and the owner's end drop what is held.
TEST(ComPtr, TakesAdoptsHandsOverAndDropsReferences) {
  Counted object;
  {
    win::ComPtr<IUnknown> shared(&object);
    EXPECT_EQ(object.refs, 2u);
    win::ComPtr<IUnknown> adopted;
    adopted.Attach(&object);  // the creator's reference moves in
    EXPECT_EQ(object.refs, 2u);
    IUnknown* handed = adopted.Release();
    EXPECT_EQ(handed, &object);
    EXPECT_FALSE(adopted);
    EXPECT_EQ(object.refs, 2u);
    adopted.Attach(handed);
    adopted.Attach(nullptr);  // drops what it held
    EXPECT_EQ(object.refs, 1u);
  }
  EXPECT_EQ(object.refs, 0u);  // the end of the constructed one dropped its reference
}

}  // namespace
}  // namespace tandu
