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

  // The library asked for a password while opening (its headers are encrypted).
  bool PasswordAsked() const { return FPasswordAsked; }

 private:
  void* FindInterface(REFIID iid) override;

  TSevenZipEx& FSevenzip;
  std::wstring FPassword;  // copied at creation
  bool FPasswordAsked = false;
};

class TMyArchiveExtractCallback final
    : public sevenzip::ComObject<sevenzip::IArchiveExtractCallback, sevenzip::ICryptoGetTextPassword,
                                 sevenzip::IArchiveExtractCallbackMessage2> {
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
  HRESULT STDMETHODCALLTYPE ReportExtractResult(UINT32 indexType, UINT32 index, INT32 opRes) override;

  // An item the run was asked to extract or test failed (refused, could not be written, or
  // the library reported an error for it), or the library reported an error for a whole
  // block. Items the library only skips over do not count.
  bool RunFailed() const { return FRunFailed; }

 private:
  void* FindInterface(REFIID iid) override;
  // The relative name an item is written under (stored path, its file-name part, or the new
  // name), checked: code 12 or 13 is reported and empty returned for a refused name.
  std::wstring CheckedRelativeName(const std::wstring& path, bool noPath);
  // The item's destination path (step "extract" of GetStream), or empty to skip it.
  std::wstring Destination(uint32_t index, const std::wstring& relative, bool& overwrite);
  void BeginItem(const std::wstring& name, int64_t size);
  // Reports the current item's failure once; later results for the item keep that code.
  void FailItem(int code, const std::wstring& name);

  TSevenZipEx& FSevenzip;
  std::wstring FExtractDirectory;  // full path with a trailing backslash; empty if none could be formed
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
  uint32_t FItemIndex = 0xFFFFFFFFu;      // the current item
  bool FItemFailed = false;               // the current item's failure is reported
  bool FItemBegun = false;                // GetStream named the current item (BeginItem)
  bool FRunFailed = false;
};

// File attributes for creating an item's file or folder from its stored attributes: the
// Unix mode some archivers keep in the high word is dropped, and so is every bit that
// CreateFile would read as a flag.
DWORD ItemCreationAttributes(uint64_t stored);

}  // namespace tandu
