// The callbacks the library calls during Open and Extract. Created per operation and owned by
// the library through its references (com_object.h); they hold a plain pointer to their
// component, which outlives the operation. Called on the thread running the operation.
#pragma once

#include "archive/com_object.h"
#include "archive/sevenzip_interfaces.h"

#include <cstdint>
#include <string>

namespace tandu {

class TSevenZipEx;

class TMyArchiveOpenCallback final
    : public sevenzip::ComObject<sevenzip::IArchiveOpenCallback, sevenzip::ICryptoGetTextPassword> {
 public:
  explicit TMyArchiveOpenCallback(TSevenZipEx& sevenzip);

  HRESULT STDMETHODCALLTYPE SetTotal(const UINT64* files, const UINT64* bytes) override;
  HRESULT STDMETHODCALLTYPE SetCompleted(const UINT64* files, const UINT64* bytes) override;
  HRESULT STDMETHODCALLTYPE CryptoGetTextPassword(BSTR* password) override;

 private:
  void* FindInterface(REFIID iid) override;

  TSevenZipEx& FSevenzip;
  std::wstring FPassword;  // copied at creation
};

class TMyArchiveExtractCallback final
    : public sevenzip::ComObject<sevenzip::IArchiveExtractCallback, sevenzip::ICryptoGetTextPassword> {
 public:
  // FilesToExtract: the number of requested files (0: the whole archive). NewFileName is
  // used only for a single-item selection (empty otherwise).
  TMyArchiveExtractCallback(TSevenZipEx& sevenzip, int64_t FilesToExtract, const std::wstring& NewFileName);

  HRESULT STDMETHODCALLTYPE SetTotal(UINT64 total) override;
  HRESULT STDMETHODCALLTYPE SetCompleted(const UINT64* completeValue) override;
  HRESULT STDMETHODCALLTYPE GetStream(UINT32 index, sevenzip::ISequentialOutStream** outStream,
                                      INT32 askExtractMode) override;
  HRESULT STDMETHODCALLTYPE PrepareOperation(INT32 askExtractMode) override;
  HRESULT STDMETHODCALLTYPE SetOperationResult(INT32 resultEOperationResult) override;
  HRESULT STDMETHODCALLTYPE CryptoGetTextPassword(BSTR* password) override;

  // An item the run was asked to extract or test failed (could not be written, or the
  // library reported an error for it). Items the library only skips over do not count.
  bool RequestedItemFailed() const { return FRequestedItemFailed; }

 private:
  void* FindInterface(REFIID iid) override;
  // The item's destination path (step "extract" of GetStream), or empty to skip it.
  std::wstring Destination(uint32_t index, const std::wstring& path, bool& overwrite);
  void BeginItem(const std::wstring& name, int64_t size);

  TSevenZipEx& FSevenzip;
  std::wstring FExtractDirectory;  // with a trailing backslash, or empty
  std::wstring FProgressFile;
  int64_t FProgressFilePos = 0;
  int64_t FProgressFileSize = 0;
  int64_t FLastPos = 0;
  int64_t FFilestoextract;
  bool FLastFileToExt = false;
  bool FAllFilesExt = false;
  std::wstring FPassword;  // copied at creation
  std::wstring FNewFileName;
  int32_t FAskMode = sevenzip::kAskSkip;  // of the current item
  bool FRequestedItemFailed = false;
};

// File attributes for creating an item's file or folder from its stored attributes: the
// Unix mode some archivers keep in the high word is dropped, and so is every bit that
// CreateFile would read as a flag.
DWORD ItemCreationAttributes(uint64_t stored);

}  // namespace tandu
