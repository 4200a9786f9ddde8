// The writing side of 7-Zip's plug-in interfaces: the update callback the out-archive handler
// pulls items through, and the password request it makes. Method order is the vtable contract.
#pragma once

#include "archive/sevenzip_interfaces.h"

namespace tandu::sevenzip {

constexpr GUID IID_IArchiveUpdateCallback = MakeIid(0x06, 0x80);
constexpr GUID IID_ICryptoGetTextPassword2 = MakeIid(0x05, 0x11);

// Item properties the update callback answers beyond those of reading (7-Zip's numbering).
enum UpdatePropId : PROPID { kpidCTime = 10, kpidATime = 11, kpidIsAnti = 21 };

struct IArchiveUpdateCallback : IProgress {
  virtual HRESULT STDMETHODCALLTYPE GetUpdateItemInfo(UINT32 index, INT32* newData, INT32* newProperties,
                                                      UINT32* indexInArchive) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetProperty(UINT32 index, PROPID propID, PROPVARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetStream(UINT32 index, ISequentialInStream** inStream) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetOperationResult(INT32 operationResult) = 0;
};

struct ICryptoGetTextPassword2 : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE CryptoGetTextPassword2(INT32* passwordIsDefined, BSTR* password) = 0;
};

}  // namespace tandu::sevenzip
