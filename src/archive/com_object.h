// Reference-counted base for the objects this module hands to the 7-Zip library (streams,
// callbacks). COM rules: a new object has count 0 and belongs to whoever takes the first
// reference (normally through ComPtr, then the library); the last Release deletes it.
// AddRef/Release are interlocked, so the library may release from any thread.
#pragma once

#include <windows.h>

namespace tandu::sevenzip {

template <typename... Interfaces>
class ComObject : public Interfaces... {
 public:
  ComObject() = default;
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = FindInterface(iid);
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&FRefCount)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG count = ::InterlockedDecrement(&FRefCount);
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
  }

 protected:
  virtual ~ComObject() = default;
  // The interface pointer for iid (IUnknown included), or null: E_NOINTERFACE.
  virtual void* FindInterface(REFIID iid) = 0;

 private:
  LONG FRefCount = 0;
};

}  // namespace tandu::sevenzip
