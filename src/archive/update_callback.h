// TMyArchiveUpdateCallback: what the library's out-archive handler asks, item by item, while
// TSevenZipEx::Add writes a new archive: the stored path and properties of each collected
// item, a reader for its data, progress, and the archive password. Created per Add and owned
// by the library through its references (com_object.h); it holds a plain pointer to its
// component, which outlives the operation. Called on the thread running Add.
#pragma once

#include "archive/com_object.h"
#include "archive/sevenzip_update_interfaces.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tandu {

class TSevenZipEx;

class TMyArchiveUpdateCallback final
    : public sevenzip::ComObject<sevenzip::IArchiveUpdateCallback, sevenzip::ICryptoGetTextPassword2,
                                 sevenzip::ICryptoGetTextPassword> {
 public:
  // Copies the owner's Password (empty without an owner).
  explicit TMyArchiveUpdateCallback(TSevenZipEx* Owner);

  HRESULT STDMETHODCALLTYPE SetTotal(UINT64 total) override;
  HRESULT STDMETHODCALLTYPE SetCompleted(const UINT64* completeValue) override;
  HRESULT STDMETHODCALLTYPE GetUpdateItemInfo(UINT32 index, INT32* newData, INT32* newProperties,
                                              UINT32* indexInArchive) override;
  HRESULT STDMETHODCALLTYPE GetProperty(UINT32 index, PROPID propID, PROPVARIANT* value) override;
  HRESULT STDMETHODCALLTYPE GetStream(UINT32 index, sevenzip::ISequentialInStream** inStream) override;
  HRESULT STDMETHODCALLTYPE SetOperationResult(INT32 operationResult) override;
  HRESULT STDMETHODCALLTYPE CryptoGetTextPassword2(INT32* passwordIsDefined, BSTR* password) override;
  // Asked when an update decodes kept items of an encrypted archive to pack them again.
  HRESULT STDMETHODCALLTYPE CryptoGetTextPassword(BSTR* password) override;

  // Appends one item (full name, or root-relative name for a folder named by a mask).
  void AddItem(const std::wstring& name, int64_t size, const FILETIME& date, DWORD attributes);
  uint32_t Count() const { return static_cast<uint32_t>(Files.size()); }
  // Items of the update: the kept ones first (update index = position in Kept), then the
  // collected ones.
  uint32_t UpdateCount() const { return static_cast<uint32_t>(Kept.size() + Files.size()); }
  // The path stored for item `index`: root folder, OnSetAddName, drive and name-only rules.
  std::wstring StoredPath(uint32_t index) const;

  // Filled by Add before the library is called; parallel arrays, one entry per item.
  std::vector<std::wstring> Files;
  std::vector<int64_t> Files_size;
  std::vector<FILETIME> Files_Date;
  std::vector<DWORD> Files_Attr;
  std::wstring RootDir;  // upper case with a trailing backslash, or empty
  // Updating an earlier archive: the indices in it of the items copied unchanged.
  std::vector<uint32_t> Kept;

 private:
  void* FindInterface(REFIID iid) override;
  // The collected item an update index stands for; false for a kept item or out of range.
  bool CollectedItem(UINT32 index, uint32_t& item) const;

  TSevenZipEx* FSevenZip;
  std::wstring FProgressFile;
  int64_t FProgressFilePos = 0;
  int64_t FprogressFileSize = 0;
  int64_t FLastPos = 0;
  std::wstring FPassword;  // copied at creation
};

}  // namespace tandu
