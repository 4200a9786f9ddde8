#include "archive/seven_zip.h"

#include "archive/archive_callbacks.h"
#include "archive/archive_errors.h"
#include "archive/extract_callback.h"
#include "archive/item_paths.h"
#include "archive/item_properties.h"
#include "archive/open_archive.h"
#include "archive/sfx_check.h"
#include "archive/stream_reader.h"
#include "archive/wide_paths.h"
#include "sysutil/failure_boundary.h"
#include "sysutil/file_paths.h"
#include "sysutil/text_case.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

namespace tandu {

using namespace sevenzip;

namespace {

// Clears the cancel request when an operation ends, on every path.
class CancelReset {
 public:
  explicit CancelReset(std::atomic<bool>& flag) : flag_(flag) {}
  ~CancelReset() { flag_ = false; }
  CancelReset(const CancelReset&) = delete;
  CancelReset& operator=(const CancelReset&) = delete;

 private:
  std::atomic<bool>& flag_;
};

// A whole decimal number (optional sign), as a Files entry naming an item by index.
bool ParseDecimal(const std::wstring& text, long long& value) {
  size_t i = (!text.empty() && (text[0] == L'-' || text[0] == L'+')) ? 1 : 0;
  if (i >= text.size()) return false;
  long long v = 0;
  for (size_t k = i; k < text.size(); ++k) {
    if (text[k] < L'0' || text[k] > L'9') return false;
    v = v * 10 + (text[k] - L'0');
    if (v > INT_MAX) return false;
  }
  value = text[0] == L'-' ? -v : v;
  return true;
}

bool IsExeName(const std::wstring& name) { return UpperCase(FileExtension(name)) == L".EXE"; }

}  // namespace

TSevenZipEx::TSevenZipEx(const std::wstring& ALibFileName) {
  if (!FLibrary.Load(ALibFileName))
    throw SevenZipLoadError("Could not load CreateObject function from 7zxa.dll\r\nPerhaps 7zxa.dll not found");
  // An extraction-only library provides the reading handler only; the others stay unset.
  FLibrary.Create(CLSID_Format7z, IID_IInArchive, inA.PutVoid());
  FLibrary.Create(CLSID_Format7z, IID_IOutArchive, outA.PutVoid());
  FLibrary.Create(CLSID_Format7z, IID_ISetProperties, sp.PutVoid());
}

TSevenZipEx::~TSevenZipEx() {
  inA.Reset();
  outA.Reset();
  sp.Reset();
  FLibrary.Reset();
}

void TSevenZipEx::ReportError(int code, const std::wstring& filename) {
  FErrCode = code;
  if (code != kErrSuccess && OnMessage) OnMessage(*this, code, SevenZipErrorMessage(code), filename);
}

void TSevenZipEx::ReportNotice(int code, const std::wstring& filename) {
  if (OnMessage) OnMessage(*this, code, SevenZipErrorMessage(code), filename);
}

bool TSevenZipEx::PassesArchiveTypeGate() {
  if (!IsExeName(FSevenZipFileName) || SFXCheck(FSevenZipFileName)) return true;
  ReportError(kErrNotSFX, FSevenZipFileName);
  return false;
}

int TSevenZipEx::FindItemIndex(const std::wstring& Name) {
  const std::wstring wanted = UpperCase(Name);
  UINT32 count = 0;
  if (inA->GetNumberOfItems(&count) != S_OK) return -1;
  for (UINT32 i = 0; i < count && i <= INT_MAX; ++i) {
    if (UpperCase(ItemString(inA.Get(), i, kpidPath)) == wanted) return static_cast<int>(i);
  }
  return -1;
}

int TSevenZipEx::SelectionIndex(const std::wstring& entry, uint32_t itemCount) {
  long long index = 0;
  if (!ParseDecimal(entry, index)) index = FindItemIndex(entry);
  if (index < 0 || static_cast<unsigned long long>(index) >= itemCount) return -1;
  return static_cast<int>(index);
}

int TSevenZipEx::List() {
  CancelReset cancelReset(FMainCancel);
  Ffiles.Clear();
  FNumberOfFiles = -1;
  if (!PassesArchiveTypeGate()) return -1;
  OpenArchive archive(*this, true);
  if (!archive.Opened()) {
    ReportError(archive.OpenFailureCode(), archive.OpenFailureFile());
    return -1;
  }
  UINT32 count = 0;
  inA->GetNumberOfItems(&count);
  FNumberOfFiles = static_cast<int>(std::min<UINT32>(count, INT_MAX));
  for (int i = 0; i < FNumberOfFiles; ++i) {
    AtGuardedStep([&] {
      const UINT32 index = static_cast<UINT32>(i);
      std::wstring path = ItemString(inA.Get(), index, kpidPath);
      const uint64_t size = ItemNumber(inA.Get(), index, kpidSize);
      const uint64_t packed = ItemNumber(inA.Get(), index, kpidPackSize);
      const uint32_t attributes = static_cast<uint32_t>(ItemNumber(inA.Get(), index, kpidAttrib));
      const uint32_t crc = static_cast<uint32_t>(ItemNumber(inA.Get(), index, kpidCRC));
      const bool isDir = ItemIsDir(inA.Get(), index);
      const std::wstring method = (isDir || size == 0) ? L"None" : ItemString(inA.Get(), index, kpidMethod);
      const DateTime modified = ItemDateTime(inA.Get(), index, kpidMTime);
      if (isDir) path = IncludeTrailingDelimiter(path);
      Ffiles.AddString(path);
      if (OnListfile)
        OnListfile(*this, path, i, static_cast<int64_t>(size), static_cast<int64_t>(packed),
                   attributes & ~static_cast<uint32_t>(FILE_ATTRIBUTE_NOT_CONTENT_INDEXED), crc, method, modified);
    });
  }
  // A damaged archive lists what the library could read, and fails.
  if (const int damage = archive.DamageCode()) {
    ReportError(damage, FSevenZipFileName);
    return -1;
  }
  return FNumberOfFiles;
}

int TSevenZipEx::Extract(bool TestArchive, const std::wstring& ANewFileName) {
  CancelReset cancelReset(FMainCancel);
  if (!PassesArchiveTypeGate()) return -1;
  OpenArchive archive(*this, true);
  if (!archive.Opened()) {
    ReportError(archive.OpenFailureCode(), archive.OpenFailureFile());
    return -1;
  }
  // Names and contents of a damaged archive may not belong together: nothing is extracted.
  if (const int damage = archive.DamageCode()) {
    ReportError(damage, FSevenZipFileName);
    return -1;
  }
  UINT32 itemCount = 0;
  inA->GetNumberOfItems(&itemCount);

  std::vector<UINT32> selection;
  int64_t total = 0;
  for (const std::wstring& entry : Ffiles.WStrings) {
    const int index = SelectionIndex(entry, itemCount);
    if (index < 0) {
      ReportError(kErrIndexOutOfRange, L"");
      return -1;
    }
    total += static_cast<int64_t>(ItemNumber(inA.Get(), static_cast<UINT32>(index), kpidSize));
    selection.push_back(static_cast<UINT32>(index));
  }
  if (total > 0 && OnPreProgress) OnPreProgress(*this, total);
  std::sort(selection.begin(), selection.end());

  const std::wstring newName = selection.size() == 1 ? ANewFileName : std::wstring();
  TSevenZipExtraction extraction(*this, Ffiles.Count(), newName);
  const UINT32 count = selection.empty() ? 0xFFFFFFFFu : static_cast<UINT32>(selection.size());
  const HRESULT result =
      RunExtraction(inA.Get(), selection.empty() ? nullptr : selection.data(), count, TestArchive, extraction);
  // The library ends a run with S_FALSE (1) after an item failed as after a complete
  // selection; the caller must not take a failed item or block for success.
  if (extraction.RunFailed()) return -1;
  return static_cast<int>(result);
}

int TSevenZipEx::GetIndexByFilename(const std::wstring& FileToExtract) {
  OpenArchive archive(*this, false);
  if (!inA) return -1;
  if (!archive.Opened()) {  // as List: an archive that does not open is reported, not searched
    ReportError(kErrFileNotFound, archive.OpenFailureFile());
    return -1;
  }
  if (const int damage = archive.DamageCode()) {  // its names may point at other items' data
    ReportError(damage, FSevenZipFileName);
    return -1;
  }
  return FindItemIndex(FileToExtract);
}

bool TSevenZipEx::SFXCheck(const std::wstring& Fn) {
  if (!IsExeName(Fn)) return false;
  FSFXOffset = 0;
  FIsSFX = false;
  const std::optional<int64_t> offset = FindEmbeddedArchive(Fn);
  if (!offset) return false;
  FIsSFX = true;
  FSFXOffset = *offset;
  return true;
}

}  // namespace tandu
