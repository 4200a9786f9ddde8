// The 7-Zip plug-in library's COM-style interfaces, declared here in the method order the
// library publishes (the vtable layout is the contract). All methods are stdcall and return
// HRESULT; strings are BSTRs allocated by whoever hands them over and freed by the receiver.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <propidl.h>

#include <cstdint>

namespace tandu::sevenzip {

// 7-Zip's identifiers share their first three groups: {23170F69-40C1-278A-....-............}.
constexpr GUID MakeGuid(unsigned char b0, unsigned char b1, unsigned char b2, unsigned char b3, unsigned char b4,
                        unsigned char b5, unsigned char b6, unsigned char b7) {
  return GUID{0x23170F69, 0x40C1, 0x278A, {b0, b1, b2, b3, b4, b5, b6, b7}};
}
// Interfaces: {23170F69-40C1-278A-0000-00gg00ii0000}, group gg, interface ii.
constexpr GUID MakeIid(unsigned char group, unsigned char id) { return MakeGuid(0, 0, 0, group, 0, id, 0, 0); }

constexpr GUID CLSID_Format7z = MakeGuid(0x10, 0x00, 0x00, 0x01, 0x10, 0x07, 0x00, 0x00);
constexpr GUID IID_IInArchive = MakeIid(0x06, 0x60);
constexpr GUID IID_IOutArchive = MakeIid(0x06, 0xA0);
constexpr GUID IID_ISetProperties = MakeIid(0x06, 0x03);
constexpr GUID IID_IArchiveOpenCallback = MakeIid(0x06, 0x10);
constexpr GUID IID_IArchiveExtractCallback = MakeIid(0x06, 0x20);
constexpr GUID IID_IArchiveExtractCallbackMessage2 = MakeIid(0x06, 0x22);
constexpr GUID IID_ICryptoGetTextPassword = MakeIid(0x05, 0x10);
constexpr GUID IID_ISequentialInStream = MakeIid(0x03, 0x01);
constexpr GUID IID_IInStream = MakeIid(0x03, 0x03);
constexpr GUID IID_IStreamGetSize = MakeIid(0x03, 0x06);
constexpr GUID IID_ISequentialOutStream = MakeIid(0x03, 0x02);
constexpr GUID IID_IOutStream = MakeIid(0x03, 0x04);
// IProgress, the base of the extraction callback.
constexpr GUID IID_IProgress = MakeIid(0x00, 0x05);

// Item and archive properties (7-Zip's numbering).
enum PropId : PROPID {
  kpidPath = 3,
  kpidIsDir = 6,
  kpidSize = 7,
  kpidPackSize = 8,
  kpidAttrib = 9,
  kpidMTime = 12,
  kpidEncrypted = 15,
  kpidCRC = 19,
  kpidMethod = 22,
  kpidOffset = 36,      // archive: where the archive starts in the stream (empty: 0)
  kpidPhySize = 44,     // archive: its size from that start
  kpidErrorFlags = 71,  // archive: the kErrorFlag* bits found while opening
};

// Bits of kpidErrorFlags.
enum ErrorFlag : uint32_t {
  kErrorFlagIsNotArc = 1u << 0,
  kErrorFlagHeadersError = 1u << 1,
  kErrorFlagEncryptedHeadersError = 1u << 2,
  kErrorFlagUnavailableStart = 1u << 3,
  kErrorFlagUnconfirmedStart = 1u << 4,
  kErrorFlagUnexpectedEnd = 1u << 5,
  kErrorFlagDataAfterEnd = 1u << 6,
  kErrorFlagUnsupportedMethod = 1u << 7,
  kErrorFlagUnsupportedFeature = 1u << 8,
  kErrorFlagDataError = 1u << 9,
  kErrorFlagCrcError = 1u << 10,
};

// indexType of IArchiveExtractCallbackMessage2::ReportExtractResult.
enum EventIndexType : uint32_t { kEventNoIndex = 0, kEventInArcIndex = 1, kEventBlockIndex = 2, kEventOutArcIndex = 3 };

// askExtractMode of IArchiveExtractCallback.
enum AskMode : int32_t { kAskExtract = 0, kAskTest = 1, kAskSkip = 2 };

// opRes of IArchiveExtractCallback::SetOperationResult. The library (since 9.20) also reports
// the values from kUnavailable on.
enum OperationResult : int32_t {
  kOpOK = 0,
  kOpUnsupportedMethod = 1,
  kOpDataError = 2,
  kOpCRCError = 3,
  kOpUnavailable = 4,
  kOpUnexpectedEnd = 5,
  kOpDataAfterEnd = 6,
  kOpIsNotArc = 7,
  kOpHeadersError = 8,
  kOpWrongPassword = 9,
};

// Seek origins of the stream interfaces.
enum SeekOrigin : uint32_t { kSeekSet = 0, kSeekCur = 1, kSeekEnd = 2 };

struct ISequentialInStream : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Read(void* data, UINT32 size, UINT32* processedSize) = 0;
};

struct IInStream : ISequentialInStream {
  virtual HRESULT STDMETHODCALLTYPE Seek(INT64 offset, UINT32 seekOrigin, UINT64* newPosition) = 0;
};

struct IStreamGetSize : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetSize(UINT64* size) = 0;
};

struct ISequentialOutStream : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Write(const void* data, UINT32 size, UINT32* processedSize) = 0;
};

struct IOutStream : ISequentialOutStream {
  virtual HRESULT STDMETHODCALLTYPE Seek(INT64 offset, UINT32 seekOrigin, UINT64* newPosition) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetSize(UINT64 newSize) = 0;
};

struct IProgress : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE SetTotal(UINT64 total) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetCompleted(const UINT64* completeValue) = 0;
};

struct IArchiveOpenCallback : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE SetTotal(const UINT64* files, const UINT64* bytes) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetCompleted(const UINT64* files, const UINT64* bytes) = 0;
};

struct IArchiveExtractCallback : IProgress {
  virtual HRESULT STDMETHODCALLTYPE GetStream(UINT32 index, ISequentialOutStream** outStream, INT32 askExtractMode) = 0;
  virtual HRESULT STDMETHODCALLTYPE PrepareOperation(INT32 askExtractMode) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetOperationResult(INT32 opRes) = 0;
};

// Asked for by the library's Extract: results for items or whole blocks (solid blocks of the 7z
// handler) that no SetOperationResult carries, such as an error after a block's last item.
struct IArchiveExtractCallbackMessage2 : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE ReportExtractResult(UINT32 indexType, UINT32 index, INT32 opRes) = 0;
};

struct ICryptoGetTextPassword : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE CryptoGetTextPassword(BSTR* password) = 0;
};

struct IInArchive : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Open(IInStream* stream, const UINT64* maxCheckStartPosition,
                                         IArchiveOpenCallback* openCallback) = 0;
  virtual HRESULT STDMETHODCALLTYPE Close() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetNumberOfItems(UINT32* numItems) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetProperty(UINT32 index, PROPID propID, PROPVARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE Extract(const UINT32* indices, UINT32 numItems, INT32 testMode,
                                            IArchiveExtractCallback* extractCallback) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetArchiveProperty(PROPID propID, PROPVARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetNumberOfProperties(UINT32* numProps) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetPropertyInfo(UINT32 index, BSTR* name, PROPID* propID, VARTYPE* varType) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetNumberOfArchiveProperties(UINT32* numProps) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetArchivePropertyInfo(UINT32 index, BSTR* name, PROPID* propID,
                                                           VARTYPE* varType) = 0;
};

// Writing side: held by the component for archive creation; the update callback is declared
// with it.
struct IArchiveUpdateCallback;

struct IOutArchive : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE UpdateItems(ISequentialOutStream* outStream, UINT32 numItems,
                                                IArchiveUpdateCallback* updateCallback) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetFileTimeType(UINT32* type) = 0;
};

struct ISetProperties : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE SetProperties(const wchar_t* const* names, const PROPVARIANT* values,
                                                  UINT32 numProps) = 0;
};

// The library's export "CreateObject".
using TCreateObjectFunc = HRESULT(WINAPI*)(const GUID* clsid, const GUID* iid, void** outObject);

}  // namespace tandu::sevenzip
