/*
 * Runs one Extract call of the library and turns its callbacks into calls on an ExtractClient. For
 * an item, GetStream describes it, asks BeginItem for a file and wraps that file in a
 * HandleOutStream for the library to write to; SetOperationResult then hands the file and the
 * first write error back through EndItem. The item fields and the stream carry the current item
 * from one callback to the next, so the code relies on items coming one at a time. RunExtraction
 * ends an item left open when the pass stops early.
 */
#include "archive/extract_callback.h"

#include "archive/item_properties.h"
#include "sysutil/failure_boundary.h"

namespace tandu {

using namespace sevenzip;

namespace {

// An item's output into the file its client gave. A failed write is recorded and the rest of
// the item is dropped; the pass goes on for the other items.
class HandleOutStream final : public ComObject<ISequentialOutStream> {
 public:
  explicit HandleOutStream(win::Handle file) : file_(std::move(file)) {}

  HRESULT STDMETHODCALLTYPE Write(const void* data, UINT32 size, UINT32* processedSize) override {
    // After a failure the later writes are skipped, so error_ keeps the code of the first one.
    if (error_ == ERROR_SUCCESS && size > 0) {
      DWORD written = 0;
      if (!::WriteFile(file_.Get(), data, size, &written, nullptr)) {
        error_ = ::GetLastError();
      } else if (written != size) {
        // WriteFile succeeded but took fewer bytes, which leaves no error code to read, so one is
        // set here.
        error_ = ERROR_HANDLE_DISK_FULL;
      }
    }
    // The full size and S_OK are reported even after a failure; the library sees no error and goes
    // on decoding for the other items.
    if (processedSize) *processedSize = size;
    return S_OK;
  }

  win::Handle TakeFile() { return std::move(file_); }
  DWORD Error() const { return error_; }

 private:
  void* FindInterface(REFIID iid) override {
    if (iid == IID_IUnknown || iid == IID_ISequentialOutStream) return static_cast<ISequentialOutStream*>(this);
    return nullptr;
  }

  win::Handle file_;
  DWORD error_ = ERROR_SUCCESS;
};

ItemMode ModeOf(INT32 askExtractMode) {
  if (askExtractMode == kAskExtract) return ItemMode::kExtract;
  if (askExtractMode == kAskTest) return ItemMode::kTest;
  // Any value other than extract and test counts as a skip.
  return ItemMode::kSkip;
}

ExtractItem Describe(IInArchive* archive, UINT32 index, ItemMode mode) {
  ExtractItem item;
  item.index = index;
  // A skipped item costs no property reads; its path stays empty and its size 0.
  if (mode == ItemMode::kSkip) return item;
  item.path = ItemString(archive, index, kpidPath);
  item.size = ItemNumber(archive, index, kpidSize);
  item.isDir = ItemIsDir(archive, index);
  item.attributes = ItemNumber(archive, index, kpidAttrib);
  item.encrypted = ItemNumber(archive, index, kpidEncrypted) != 0;
  PropVariant time;
  item.hasTime = archive->GetProperty(index, kpidMTime, time.Put()) == S_OK && time.Get().vt == VT_FILETIME;
  if (item.hasTime) item.modified = time.Get().filetime;
  return item;
}

// The library's callback for one pass. Owned by the library through its references; the
// archive and the client outlive the pass.
class ExtractCallback final
    : public ComObject<IArchiveExtractCallback, ICryptoGetTextPassword, IArchiveExtractCallbackMessage2> {
 public:
  ExtractCallback(IInArchive* archive, ExtractClient& client) : archive_(archive), client_(client) {}

  HRESULT STDMETHODCALLTYPE SetTotal(UINT64 total) override {
    return AtLibraryCallback([&] {
      client_.OnTotal(total);
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE SetCompleted(const UINT64* completed) override {
    return AtLibraryCallback([&] {
      // The library may pass no count. The last one is then repeated, so the client still gets its
      // chance to end the pass.
      if (completed) lastCompleted_ = *completed;
      return client_.OnProgress(lastCompleted_) ? S_OK : S_FALSE;
    });
  }

  HRESULT STDMETHODCALLTYPE GetStream(UINT32 index, ISequentialOutStream** outStream, INT32 askExtractMode) override {
    if (!outStream) return E_POINTER;
    *outStream = nullptr;
    return AtLibraryCallback([&]() -> HRESULT {
      // The library (26.03) asks again for an item whose file could not be created: the item
      // keeps what its client made of it and is skipped.
      if (begun_ && index == item_.index && itemFailed_) return S_OK;
      // Must come before item_ is overwritten: an item still holding a stream is ended as
      // kItemNotFinished, and EndItem has to receive that item, not the new one.
      Abandon();
      const ItemMode mode = ModeOf(askExtractMode);
      item_ = Describe(archive_, index, mode);
      begun_ = true;
      ItemTarget target = client_.BeginItem(item_, mode);
      itemFailed_ = target.failed;
      if (target.file) {
        // stream_ keeps a reference of its own beside the library's, so End can still fetch the
        // file and the write error after the library has released the stream.
        stream_ = win::ComPtr<HandleOutStream>(new HandleOutStream(std::move(target.file)));
        *outStream = win::ComPtr<ISequentialOutStream>(stream_.Get()).Release();
      }
      // With both a file and a stop, the file is not lost: stream_ is already set, and the Abandon
      // after the pass hands it back through EndItem.
      return target.stop ? S_FALSE : S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE PrepareOperation(INT32 askExtractMode) override {
    return AtLibraryCallback([&] {
      client_.OnPrepare(ModeOf(askExtractMode));
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE SetOperationResult(INT32 result) override {
    return AtLibraryCallback([&] {
      // Also reached for an item without a stream; EndItem then gets the result and no file.
      if (begun_) End(result);
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE CryptoGetTextPassword(BSTR* password) override {
    if (!password) return E_POINTER;
    *password = nullptr;
    return AtLibraryCallback([&] { return AnswerPassword(client_.Password(), password); });
  }

  HRESULT STDMETHODCALLTYPE ReportExtractResult(UINT32 indexType, UINT32 index, INT32 opRes) override {
    return AtLibraryCallback([&] {
      client_.OnBlockResult(indexType == kEventInArcIndex, index, opRes);
      return S_OK;
    });
  }

  // Called once the pass has ended: an item still open did not finish.
  void Abandon() {
    // Only an item with a stream counts as open. End clears stream_, so a second call does
    // nothing.
    if (stream_) End(kItemNotFinished);
  }

 private:
  void* FindInterface(REFIID iid) override {
    // Each base interface carries its own IUnknown, and COM wants the same pointer for every
    // IUnknown query, so it goes through IArchiveExtractCallback. The casts matter because the
    // result is a void pointer, which must already point at the right base.
    if (iid == IID_IUnknown || iid == IID_IProgress || iid == IID_IArchiveExtractCallback)
      return static_cast<IArchiveExtractCallback*>(this);
    if (iid == IID_ICryptoGetTextPassword) return static_cast<ICryptoGetTextPassword*>(this);
    if (iid == IID_IArchiveExtractCallbackMessage2) return static_cast<IArchiveExtractCallbackMessage2*>(this);
    return nullptr;
  }

  void End(int result) {
    ItemEnd end;
    end.result = result;
    if (stream_) {
      // The file and the error are taken out before Reset gives up the stream, and stream_ is
      // empty by the time the client is called.
      end.file = stream_->TakeFile();
      end.writeError = stream_->Error();
      stream_.Reset();
    }
    client_.EndItem(item_, std::move(end));
  }

  IInArchive* archive_;
  ExtractClient& client_;
  UINT64 lastCompleted_ = 0;
  ExtractItem item_;                     // the item begun last
  bool begun_ = false;                   // item_ is set
  bool itemFailed_ = false;              // its client failed it in BeginItem
  win::ComPtr<HandleOutStream> stream_;  // item_'s output until its end
};

}  // namespace

HRESULT RunExtraction(IInArchive* archive, const UINT32* indexes, UINT32 count, bool test, ExtractClient& client) {
  if (!archive) return E_FAIL;
  // This reference keeps the callback alive after the library has released its own; the Abandon
  // below needs it.
  win::ComPtr<ExtractCallback> callback(new ExtractCallback(archive, client));
  const HRESULT result = archive->Extract(indexes, count, test ? 1 : 0, callback.Get());
  callback->Abandon();
  return result;
}

HRESULT AnswerPassword(const std::wstring& password, BSTR* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (password.empty()) return S_FALSE;
  *out = ::SysAllocStringLen(password.data(), static_cast<UINT>(password.size()));
  // The password is not empty here, so a null string can only mean that the allocation failed.
  return *out ? S_OK : E_OUTOFMEMORY;
}

DWORD ItemCreationAttributes(uint64_t stored) {
  constexpr DWORD kUnixExtension = 0x8000;  // the high word holds a Unix mode
  constexpr DWORD kCreatable = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                               FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NORMAL |
                               FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  // Only the low 32 bits count. Example: 0x81A48020 has bit 0x8000 set, so the high word goes and
  // 0x8020 is left; the mask then drops 0x8000 itself and the result is 0x20, the archive
  // attribute. The result can be 0 when no creatable bit was stored.
  DWORD attributes = static_cast<DWORD>(stored);
  if (attributes & kUnixExtension) attributes &= 0xFFFF;
  return attributes & kCreatable;
}

}  // namespace tandu
