// The one owner of a system handle: UniqueHandle<Traits> closes what it holds when it goes out of
// scope or is reset. A kind is one line of traits (the handle's type, its empty values, how it is
// closed), in sysutil/win_handles.h and ui/gdi_handles.h. Move-only; not shared between threads.
#pragma once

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
  Type Release() { return std::exchange(h_, Traits::Empty()); }
  // Closes what is held and takes h (an empty value by default).
  void Reset(Type h = Traits::Empty()) {
    const Type old = std::exchange(h_, h);
    if (Traits::IsValid(old) && old != h) Traits::Close(old);
  }

  // For a call that fills a Type* out-parameter: the slot starts empty, and the owner takes what
  // the call wrote only when it is a valid handle; on failure what was held stays. The owner
  // changes at the end of the full expression: read it in the next statement, not in the call's.
  class OutParam {
   public:
    explicit OutParam(UniqueHandle& owner) : owner_(owner) {}
    ~OutParam() {
      if (Traits::IsValid(slot_)) owner_.Reset(slot_);
    }
    OutParam(const OutParam&) = delete;
    OutParam& operator=(const OutParam&) = delete;
    operator Type*() { return &slot_; }  // NOLINT: passed where the call wants Type*

   private:
    UniqueHandle& owner_;
    Type slot_ = Traits::Empty();
  };
  OutParam Put() { return OutParam(*this); }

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
