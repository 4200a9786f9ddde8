// The component's callbacks for Open and Extract. The open callback is owned by the library
// through its references (com_object.h); both hold a plain reference to their component, which
// outlives the operation. Called on the thread running the operation.
#pragma once

#include "archive/archive_dates.h"
#include "archive/com_object.h"
#include "archive/extract_client.h"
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

// The component's side of an extraction or test run (extract_client.h): items go below
// ExtrBaseDir under checked names, with the component's events, codes and options. Lives on
// the stack of TSevenZipEx::Extract for one run.
class TSevenZipExtraction final : public ExtractClient {
 public:
  // FilesToExtract: the number of requested files (0: the whole archive). NewFileName is
  // used only for a single-item selection (empty otherwise).
  TSevenZipExtraction(TSevenZipEx& sevenzip, int64_t FilesToExtract, const std::wstring& NewFileName);

  std::wstring Password() override { return FPassword; }
  void OnTotal(uint64_t total) override;
  bool OnProgress(uint64_t completed) override;
  ItemTarget BeginItem(const ExtractItem& item, ItemMode mode) override;
  void OnPrepare(ItemMode mode) override;
  void EndItem(const ExtractItem& item, ItemEnd end) override;
  void OnBlockResult(bool isItem, uint32_t index, int result) override;

  // An item the run was asked to extract or test failed (refused, could not be written, or
  // the library reported an error for it), or the library reported an error for a whole
  // block. Items the library only skips over do not count.
  bool RunFailed() const { return FRunFailed; }

 private:
  // The relative name an item is written under (stored path, its file-name part, or the new
  // name), checked: code 12 or 13 is reported and empty returned for a refused name.
  std::wstring CheckedRelativeName(const std::wstring& path, bool noPath);
  // The item's destination path, or empty to skip it.
  std::wstring Destination(uint32_t index, const std::wstring& relative, bool& overwrite);
  // The new file of an extracted item, created (replacing) with its attributes and date; the
  // bytes go in through it. Fails the item (code 11, LastError) when it cannot be made.
  ItemTarget CreateItemFile(const std::wstring& destination, const std::wstring& reportedName, DWORD attributes);
  void BeginProgress(const std::wstring& name, int64_t size);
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
  ItemMode FMode = ItemMode::kSkip;  // of the current item
  DateTime FItemDate = 0;            // of the current item's file
  std::wstring FItemFileName;        // the current item's reported name, while its file is written
  bool FItemFailed = false;          // the current item's failure is reported
  bool FItemBegun = false;           // BeginItem named the current item (BeginProgress)
  bool FRunFailed = false;
};

}  // namespace tandu
