// The kinds of system handle the program owns, each one line of traits over UniqueHandle
// (sysutil/unique_handle.h), plus the COM reference and the COM initialisation of a thread.
#pragma once

#include <windows.h>
#include <objbase.h>

#include <string>
#include <utility>

#include "sysutil/unique_handle.h"

namespace tandu::win {

// A kernel object handle (process, thread, file, snapshot, token, event). INVALID_HANDLE_VALUE
// and null both mean "none".
struct KernelHandleTraits {
  using Type = HANDLE;
  static Type Empty() { return nullptr; }
  static bool IsValid(Type h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(Type h) { ::CloseHandle(h); }
};
using Handle = UniqueHandle<KernelHandleTraits>;

// A directory search (FindFirstFileW); INVALID_HANDLE_VALUE means "none".
struct FindHandleTraits {
  using Type = HANDLE;
  static Type Empty() { return INVALID_HANDLE_VALUE; }
  static bool IsValid(Type h) { return h != INVALID_HANDLE_VALUE && h != nullptr; }
  static void Close(Type h) { ::FindClose(h); }
};
using FindHandle = UniqueHandle<FindHandleTraits>;

// A security identifier made by AllocateAndInitializeSid.
using Sid = UniqueHandle<NullIsEmpty<PSID, &::FreeSid>>;

// A block the system allocated for the caller with LocalAlloc (a security descriptor, a string).
template <typename T>
struct LocalMemoryTraits {
  using Type = T;
  static Type Empty() { return nullptr; }
  static bool IsValid(Type p) { return p != nullptr; }
  static void Close(Type p) { ::LocalFree(reinterpret_cast<HLOCAL>(p)); }
};
template <typename T>
using LocalMemory = UniqueHandle<LocalMemoryTraits<T>>;

// A block the shell or COM allocated for the caller with CoTaskMemAlloc (an item id list, a string).
template <typename T>
struct CoTaskMemoryTraits {
  using Type = T;
  static Type Empty() { return nullptr; }
  static bool IsValid(Type p) { return p != nullptr; }
  static void Close(Type p) { ::CoTaskMemFree(p); }
};
template <typename T>
using CoTaskMemory = UniqueHandle<CoTaskMemoryTraits<T>>;

// A loaded library (Release() keeps it for the process's life).
using Library = UniqueHandle<NullIsEmpty<HMODULE, &::FreeLibrary>>;

// A function of a loaded library, or null (also when the library is not loaded): the one typed
// lookup of the program. The HMODULE form is for a module the process holds anyway (user32 and
// kernel32, through GetModuleHandle) or one kept for the life of the process.
template <typename Fn>
Fn Proc(HMODULE library, const char* name) {
  return library ? reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(library, name))) : nullptr;
}
template <typename Fn>
Fn Proc(const Library& library, const char* name) {
  return Proc<Fn>(library.Get(), name);
}

// Opens or creates a file (CreateFileW's arguments); the owner is empty on failure and
// GetLastError tells why.
inline Handle OpenFileHandle(const std::wstring& path, DWORD access, DWORD share, DWORD disposition, DWORD flags,
                             SECURITY_ATTRIBUTES* security = nullptr) {
  return Handle(::CreateFileW(path.c_str(), access, share, security, disposition, flags, nullptr));
}

// A reference to a COM interface: the reference-counted counterpart of UniqueHandle, with the
// same verbs. Put() releases the held reference before the call refills it.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(T* p) : p_(p) {  // NOLINT: takes a new reference
    if (p_) p_->AddRef();
  }
  ~ComPtr() { Reset(); }
  ComPtr(const ComPtr& o) : ComPtr(o.p_) {}
  ComPtr& operator=(const ComPtr& o) {
    if (o.p_) o.p_->AddRef();
    Reset();
    p_ = o.p_;
    return *this;
  }
  ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ComPtr& operator=(ComPtr&& o) noexcept {
    if (this != &o) {
      Reset();
      p_ = std::exchange(o.p_, nullptr);
    }
    return *this;
  }

  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  T** Put() {
    Reset();
    return &p_;
  }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }
  // Hands the reference to the caller.
  [[nodiscard]] T* Release() { return std::exchange(p_, nullptr); }
  // Drops the held reference.
  void Reset() {
    if (p_) p_->Release();
    p_ = nullptr;
  }
  // Drops the held reference and takes over p, a reference the caller already owns (no AddRef,
  // unlike the constructor).
  void Attach(T* p) {
    Reset();
    p_ = p;
  }

 private:
  T* p_ = nullptr;
};

// COM initialised on the calling thread for the life of this object (left as it was when the
// thread had it already in another model).
class ComInit {
 public:
  explicit ComInit(DWORD model = COINIT_APARTMENTTHREADED) : ok_(SUCCEEDED(::CoInitializeEx(nullptr, model))) {}
  ~ComInit() {
    if (ok_) ::CoUninitialize();
  }
  ComInit(const ComInit&) = delete;
  ComInit& operator=(const ComInit&) = delete;
  bool Initialised() const { return ok_; }

 private:
  bool ok_;
};

}  // namespace tandu::win
