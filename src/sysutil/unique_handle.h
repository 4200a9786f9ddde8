// The one owner of a system handle: UniqueHandle<Traits> closes what it holds when it goes out of
// scope or is reset. A kind is one line of traits (the handle's type, its empty values, how it is
// closed), in sysutil/win_handles.h and ui/gdi_handles.h. Move-only; not shared between threads.
#pragma once

#include <windows.h>

#include <utility>

namespace tandu::win {

// Traits: `using Type = ...;`, `static Type Empty()`, `static bool IsValid(Type)`,
// `static void Close(Type)` (called only for a valid handle).
template <typename Traits>
class UniqueHandle {
 public:
  using Type = typename Traits::Type;

  UniqueHandle() = default;
  explicit UniqueHandle(Type h) : h_(h) {}
  ~UniqueHandle() { Reset(); }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& o) noexcept : h_(o.Release()) {}
  UniqueHandle& operator=(UniqueHandle&& o) noexcept {
    if (this != &o) Reset(o.Release());
    return *this;
  }

  Type Get() const { return h_; }
  explicit operator bool() const { return Traits::IsValid(h_); }
  // Hands the handle to the caller, who closes it from now on.
  [[nodiscard]] Type Release() { return std::exchange(h_, Traits::Empty()); }
  // Closes what is held and takes h (an empty value by default). GetLastError reads the same
  // after as before: the close never hides why an earlier call failed.
  void Reset(Type h = Traits::Empty()) {
    const Type old = std::exchange(h_, h);
    if (!Traits::IsValid(old) || old == h) return;
    const DWORD error = ::GetLastError();
    Traits::Close(old);
    ::SetLastError(error);
  }
  // For a call that fills a Type* out-parameter: closes what is held and hands over the storage,
  // so the owner holds what the call wrote (an empty value when it wrote none) as soon as the
  // call returns, within the same expression.
  Type* Put() {
    Reset();
    return &h_;
  }

 private:
  Type h_ = Traits::Empty();
};

// Traits for the common case: a pointer-like handle whose one empty value is null.
template <typename T, auto CloseFn>
struct NullIsEmpty {
  using Type = T;
  static Type Empty() { return nullptr; }
  static bool IsValid(Type h) { return h != nullptr; }
  static void Close(Type h) { CloseFn(h); }
};

}  // namespace tandu::win
