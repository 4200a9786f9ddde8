// Thin owning wrappers for Windows handles: one small non-copyable RAII class per handle kind.
// Each closes what it owns in its destructor; Attach/Detach hand ownership over explicitly.
#pragma once

#include <windows.h>
#include <objbase.h>

#include <string>
#include <utility>

namespace tandu::win {

// A kernel object handle (process, thread, file, snapshot, token, event).
// INVALID_HANDLE_VALUE and null both mean "none".
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle(Handle&& o) noexcept : h_(o.Detach()) {}
  Handle& operator=(Handle&& o) noexcept {
    if (this != &o) Attach(o.Detach());
    return *this;
  }

  bool IsValid() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }
  explicit operator bool() const { return IsValid(); }
  HANDLE Get() const { return h_; }
  void Attach(HANDLE h) {
    Close();
    h_ = h;
  }
  HANDLE Detach() { return std::exchange(h_, nullptr); }
  void Close() {
    if (IsValid()) ::CloseHandle(h_);
    h_ = nullptr;
  }
  // Out-parameter for calls that fill a HANDLE*: releases what is held first.
  HANDLE* Receive() {
    Close();
    return &h_;
  }

 private:
  HANDLE h_ = nullptr;
};

// A directory search. FindFirst takes the search only when it starts; on failure what was held
// stays and GetLastError tells why (ERROR_FILE_NOT_FOUND: nothing matched).
class FindHandle {
 public:
  FindHandle() = default;
  ~FindHandle() { Close(); }
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;

  bool FindFirst(const std::wstring& pattern, WIN32_FIND_DATAW& entry) {
    const HANDLE h = ::FindFirstFileW(pattern.c_str(), &entry);
    if (h == INVALID_HANDLE_VALUE) return false;
    Close();
    h_ = h;
    return true;
  }
  // False at the end (ERROR_NO_MORE_FILES) or on failure.
  bool FindNext(WIN32_FIND_DATAW& entry) { return ::FindNextFileW(h_, &entry) != 0; }
  void Close() {
    if (h_ != INVALID_HANDLE_VALUE) ::FindClose(h_);
    h_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE h_ = INVALID_HANDLE_VALUE;
};

// A security identifier made by AllocateAndInitializeSid; freed with FreeSid.
class Sid {
 public:
  Sid() = default;
  ~Sid() {
    if (sid_) ::FreeSid(sid_);
  }
  Sid(const Sid&) = delete;
  Sid& operator=(const Sid&) = delete;

  PSID Get() const { return sid_; }
  PSID* Receive() {
    if (sid_) ::FreeSid(sid_);
    sid_ = nullptr;
    return &sid_;
  }

 private:
  PSID sid_ = nullptr;
};

// A block the system allocated for the caller with LocalAlloc (a security descriptor, an
// argument array); freed with LocalFree.
template <typename T>
class LocalMemory {
 public:
  LocalMemory() = default;
  explicit LocalMemory(T p) : p_(p) {}
  ~LocalMemory() {
    if (p_) ::LocalFree(reinterpret_cast<HLOCAL>(p_));
  }
  LocalMemory(const LocalMemory&) = delete;
  LocalMemory& operator=(const LocalMemory&) = delete;

  T Get() const { return p_; }
  T* Receive() {
    if (p_) ::LocalFree(reinterpret_cast<HLOCAL>(p_));
    p_ = nullptr;
    return &p_;
  }

 private:
  T p_ = nullptr;
};

// A loaded library; freed on destruction unless Detach()ed (libraries kept for the process's life).
class Library {
 public:
  Library() = default;
  explicit Library(HMODULE m) : m_(m) {}
  ~Library() { Free(); }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  Library(Library&& o) noexcept : m_(std::exchange(o.m_, nullptr)) {}
  Library& operator=(Library&& o) noexcept {
    if (this != &o) {
      Free();
      m_ = std::exchange(o.m_, nullptr);
    }
    return *this;
  }

  explicit operator bool() const { return m_ != nullptr; }
  HMODULE Get() const { return m_; }
  HMODULE Detach() { return std::exchange(m_, nullptr); }
  void Free() {
    if (m_) ::FreeLibrary(m_);
    m_ = nullptr;
  }
  template <typename Fn>
  Fn Proc(const char* name) const {
    return m_ ? reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(m_, name))) : nullptr;
  }

 private:
  HMODULE m_ = nullptr;
};

// A reference to a COM interface. Receive() releases the held pointer before the call refills it.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(T* p) : p_(p) {  // NOLINT: takes a new reference
    if (p_) p_->AddRef();
  }
  ~ComPtr() { Release(); }
  ComPtr(const ComPtr& o) : ComPtr(o.p_) {}
  ComPtr& operator=(const ComPtr& o) {
    if (o.p_) o.p_->AddRef();
    Release();
    p_ = o.p_;
    return *this;
  }
  ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ComPtr& operator=(ComPtr&& o) noexcept {
    if (this != &o) {
      Release();
      p_ = std::exchange(o.p_, nullptr);
    }
    return *this;
  }

  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  T** Receive() {
    Release();
    return &p_;
  }
  void** ReceiveVoid() { return reinterpret_cast<void**>(Receive()); }
  // Takes over a reference the caller already owns.
  void Attach(T* p) {
    Release();
    p_ = p;
  }
  T* Detach() { return std::exchange(p_, nullptr); }
  void Release() {
    if (p_) p_->Release();
    p_ = nullptr;
  }

 private:
  T* p_ = nullptr;
};

// COM initialised on the calling thread for the life of this object.
class ComScope {
 public:
  explicit ComScope(DWORD model = COINIT_APARTMENTTHREADED) : ok_(SUCCEEDED(::CoInitializeEx(nullptr, model))) {}
  ~ComScope() {
    if (ok_) ::CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  bool ok_;
};

}  // namespace tandu::win
