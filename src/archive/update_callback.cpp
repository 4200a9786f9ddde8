#include "archive/update_callback.h"

#include "archive/archive_errors.h"
#include "archive/seven_zip.h"
#include "archive/stream_reader.h"
#include "archive/wide_paths.h"
#include "sysutil/text_case.h"

namespace tandu {

using namespace sevenzip;

namespace {

bool IsAsciiLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

void SetBool(PROPVARIANT* value, bool b) {
  value->vt = VT_BOOL;
  value->boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
}

void SetFileTime(PROPVARIANT* value, const FILETIME& time) {
  value->vt = VT_FILETIME;
  value->filetime = time;
}

}  // namespace

// The password is copied now, so a later change in the owner does not affect this run.
TMyArchiveUpdateCallback::TMyArchiveUpdateCallback(TSevenZipEx* Owner)
    : FSevenZip(Owner), FPassword(Owner ? Owner->Password() : std::wstring()) {}

void* TMyArchiveUpdateCallback::FindInterface(REFIID iid) {
  if (iid == IID_IUnknown || iid == IID_IProgress || iid == IID_IArchiveUpdateCallback)
    return static_cast<IArchiveUpdateCallback*>(this);
  if (iid == IID_ICryptoGetTextPassword2) return static_cast<ICryptoGetTextPassword2*>(this);
  if (iid == IID_ICryptoGetTextPassword) return static_cast<ICryptoGetTextPassword*>(this);
  return nullptr;
}

void TMyArchiveUpdateCallback::AddItem(const std::wstring& name, int64_t size, const FILETIME& date, DWORD attributes) {
  Files.push_back(name);
  Files_size.push_back(size);
  Files_Date.push_back(date);
  Files_Attr.push_back(attributes);
}

HRESULT TMyArchiveUpdateCallback::SetTotal(UINT64) { return S_OK; }

HRESULT TMyArchiveUpdateCallback::SetCompleted(const UINT64* completeValue) {
  // A null pointer counts as no progress, so the difference below becomes zero.
  const int64_t completed = completeValue ? static_cast<int64_t>(*completeValue) : FLastPos;
  // Zero means that nothing has been counted for the current file yet, so the event must come
  // before the position is advanced. It repeats if the library reports again without progress.
  if (FSevenZip && FProgressFilePos == 0 && FSevenZip->OnAddfile)
    FSevenZip->OnAddfile(*FSevenZip, FProgressFile, FprogressFileSize);
  // The library counts over the whole archive, so the file's share is built from differences:
  // going from 100 to 300 adds 200.
  FProgressFilePos += completed - FLastPos;
  FLastPos = completed;
  if (FSevenZip && FSevenZip->OnProgress) FSevenZip->OnProgress(*FSevenZip, FProgressFile, completed, FProgressFilePos);
  if (FSevenZip && FSevenZip->CancelRequested()) {
    FSevenZip->ReportError(kErrUserCanceled, FProgressFile);
    return S_FALSE;
  }
  return S_OK;
}

bool TMyArchiveUpdateCallback::CollectedItem(UINT32 index, uint32_t& item) const {
  if (index < Kept.size() || index - Kept.size() >= Files.size()) return false;
  item = static_cast<uint32_t>(index - Kept.size());
  return true;
}

HRESULT TMyArchiveUpdateCallback::GetUpdateItemInfo(UINT32 index, INT32* newData, INT32* newProperties,
                                                    UINT32* indexInArchive) {
  const bool kept = index < Kept.size();
  if (newData) *newData = kept ? 0 : 1;
  if (newProperties) *newProperties = kept ? 0 : 1;
  if (indexInArchive) *indexInArchive = kept ? Kept[index] : 0xFFFFFFFFu;
  return S_OK;
}

// Derives the name to store in fixed steps: remove the root, let the owner's event change the
// result, remove the drive, then reduce to the bare file name if asked. A drive added by the event
// is therefore still handled.
std::wstring TMyArchiveUpdateCallback::StoredPath(uint32_t index) const {
  std::wstring name = Files[index];
  // Only the name's side is converted, so RootDir must already be in upper case for the match to
  // ignore letter case.
  if (!RootDir.empty() && UpperCase(name.substr(0, RootDir.size())) == RootDir) name.erase(0, RootDir.size());
  if (FSevenZip && FSevenZip->OnSetAddName) FSevenZip->OnSetAddName(*FSevenZip, index, name);
  const AddOpts options = FSevenZip ? FSevenZip->AddOptions() : 0;
  if (name.size() >= 2 && name[1] == L':' && IsAsciiLetter(name[0])) {
    // "C:\x\a.txt" becomes "C\x\a.txt" with the option, since only the colon goes, and "x\a.txt"
    // without it.
    if (options & AddIncludeDriveLetter) {
      name.erase(1, 1);
    } else {
      name.erase(0, 3);
    }
  }
  // Without a backslash the search returns npos, and adding 1 wraps to 0, which keeps the whole
  // name.
  if (options & AddStoreOnlyFilename) name = name.substr(name.find_last_of(L'\\') + 1);
  return name;
}

HRESULT TMyArchiveUpdateCallback::GetProperty(UINT32 updateIndex, PROPID propID, PROPVARIANT* value) {
  uint32_t index = 0;
  if (!value || !CollectedItem(updateIndex, index)) return E_INVALIDARG;
  switch (propID) {
    case kpidPath: {
      const std::wstring path = StoredPath(index);
      value->vt = VT_BSTR;
      value->bstrVal = ::SysAllocStringLen(path.data(), static_cast<UINT>(path.size()));
      return value->bstrVal ? S_OK : E_OUTOFMEMORY;
    }
    case kpidIsDir: SetBool(value, (Files_Attr[index] & FILE_ATTRIBUTE_DIRECTORY) != 0); return S_OK;
    case kpidSize:
      value->vt = VT_UI8;
      value->uhVal.QuadPart = static_cast<ULONGLONG>(Files_size[index]);
      return S_OK;
    case kpidAttrib:
      value->vt = VT_UI4;
      value->ulVal = Files_Attr[index];
      return S_OK;
    case kpidCTime:
    case kpidATime: SetFileTime(value, FILETIME{}); return S_OK;
    case kpidMTime: SetFileTime(value, Files_Date[index]); return S_OK;
    case kpidIsAnti: SetBool(value, false); return S_OK;
    default: return S_FALSE;
  }
}

HRESULT TMyArchiveUpdateCallback::GetStream(UINT32 updateIndex, ISequentialInStream** inStream) {
  if (!inStream) return E_POINTER;
  *inStream = nullptr;
  uint32_t index = 0;
  if (!CollectedItem(updateIndex, index)) return E_INVALIDARG;
  FProgressFile = Files[index];
  FprogressFileSize = Files_size[index];
  FProgressFilePos = 0;
  // A file that cannot be opened ends the update: stored empty, it would make an archive that
  // tests clean.
  win::ComPtr<TMyStreamReader> reader(new TMyStreamReader(FSevenZip, Files[index], false));
  if (const DWORD error = reader->OpenError()) return ReportUnreadableFile(FSevenZip, Files[index], error);
  *inStream = static_cast<IInStream*>(reader.Release());
  return S_OK;
}

HRESULT TMyArchiveUpdateCallback::SetOperationResult(INT32) { return S_OK; }

// Without a password the library is told that none is defined and gets a null string; otherwise it
// receives its own copy to free.
HRESULT TMyArchiveUpdateCallback::CryptoGetTextPassword2(INT32* passwordIsDefined, BSTR* password) {
  if (password) *password = nullptr;
  if (FPassword.empty()) {
    if (passwordIsDefined) *passwordIsDefined = 0;
    return S_OK;
  }
  if (passwordIsDefined) *passwordIsDefined = -1;
  if (password) *password = ::SysAllocStringLen(FPassword.data(), static_cast<UINT>(FPassword.size()));
  return S_OK;
}

HRESULT TMyArchiveUpdateCallback::CryptoGetTextPassword(BSTR* password) {
  if (!password) return E_POINTER;
  *password = ::SysAllocStringLen(FPassword.data(), static_cast<UINT>(FPassword.size()));
  return *password ? S_OK : E_OUTOFMEMORY;
}

}  // namespace tandu
