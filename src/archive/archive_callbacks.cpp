#include "archive/archive_callbacks.h"

#include "archive/archive_errors.h"
#include "archive/item_paths.h"
#include "archive/item_properties.h"
#include "archive/seven_zip.h"
#include "archive/stream_writer.h"
#include "archive/wide_paths.h"
#include "sysutil/failure_boundary.h"
#include "sysutil/file_paths.h"

namespace tandu {

using namespace sevenzip;

namespace {

// A stored password as the library's answer: S_FALSE and no string when there is none;
// otherwise a new BSTR that the library frees.
HRESULT AnswerPassword(const std::wstring& password, BSTR* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (password.empty()) return S_FALSE;
  *out = ::SysAllocStringLen(password.data(), static_cast<UINT>(password.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

// The extraction folder as a full path with a trailing backslash; an empty one is the
// current folder, never "no folder".
std::wstring FullExtractDirectory(const std::wstring& base) {
  const std::wstring full = WideFullPath(base.empty() ? std::wstring(L".") : base);
  return full.empty() ? std::wstring() : IncludeTrailingDelimiter(full);
}

}  // namespace

DWORD ItemCreationAttributes(uint64_t stored) {
  constexpr DWORD kUnixExtension = 0x8000;  // the high word holds a Unix mode
  constexpr DWORD kCreatable = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                               FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NORMAL |
                               FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  DWORD attributes = static_cast<DWORD>(stored);
  if (attributes & kUnixExtension) attributes &= 0xFFFF;
  return attributes & kCreatable;
}

// ---- Open callback ----

TMyArchiveOpenCallback::TMyArchiveOpenCallback(TSevenZipEx& sevenzip)
    : FSevenzip(sevenzip), FPassword(sevenzip.Password()) {}

void* TMyArchiveOpenCallback::FindInterface(REFIID iid) {
  if (iid == IID_IUnknown || iid == IID_IArchiveOpenCallback) return static_cast<IArchiveOpenCallback*>(this);
  if (iid == IID_ICryptoGetTextPassword) return static_cast<ICryptoGetTextPassword*>(this);
  return nullptr;
}

HRESULT TMyArchiveOpenCallback::SetTotal(const UINT64*, const UINT64*) { return S_OK; }
HRESULT TMyArchiveOpenCallback::SetCompleted(const UINT64*, const UINT64*) { return S_OK; }
HRESULT TMyArchiveOpenCallback::CryptoGetTextPassword(BSTR* password) {
  FPasswordAsked = true;
  return AnswerPassword(FPassword, password);
}

// ---- Extraction callback ----

TMyArchiveExtractCallback::TMyArchiveExtractCallback(TSevenZipEx& sevenzip, int64_t FilesToExtract,
                                                     const std::wstring& NewFileName)
    : FSevenzip(sevenzip),
      FExtractDirectory(FullExtractDirectory(sevenzip.ExtrBaseDir())),
      FFilestoextract(FilesToExtract),
      FPassword(sevenzip.Password()),
      FNewFileName(NewFileName) {}

void* TMyArchiveExtractCallback::FindInterface(REFIID iid) {
  if (iid == IID_IUnknown || iid == IID_IProgress || iid == IID_IArchiveExtractCallback)
    return static_cast<IArchiveExtractCallback*>(this);
  if (iid == IID_ICryptoGetTextPassword) return static_cast<ICryptoGetTextPassword*>(this);
  if (iid == IID_IArchiveExtractCallbackMessage2) return static_cast<IArchiveExtractCallbackMessage2*>(this);
  return nullptr;
}

HRESULT TMyArchiveExtractCallback::CryptoGetTextPassword(BSTR* password) { return AnswerPassword(FPassword, password); }

HRESULT TMyArchiveExtractCallback::SetTotal(UINT64 total) {
  return AtLibraryCallback([&] {
    if (FFilestoextract == 0 && FSevenzip.OnPreProgress)
      FSevenzip.OnPreProgress(FSevenzip, static_cast<int64_t>(total));
    return S_OK;
  });
}

HRESULT TMyArchiveExtractCallback::SetCompleted(const UINT64* completeValue) {
  return AtLibraryCallback([&] {
    if (FProgressFilePos == 0 && FSevenzip.OnExtractfile)
      FSevenzip.OnExtractfile(FSevenzip, FProgressFile, FProgressFileSize);
    const int64_t completed = completeValue ? static_cast<int64_t>(*completeValue) : FLastPos;
    FProgressFilePos += completed - FLastPos;
    FLastPos = completed;
    if (FSevenzip.OnProgress) FSevenzip.OnProgress(FSevenzip, FProgressFile, completed, FProgressFilePos);
    HRESULT result = FAllFilesExt ? S_FALSE : S_OK;
    if (FSevenzip.CancelRequested()) {
      result = S_FALSE;
      FSevenzip.ReportError(kErrUserCanceled, FProgressFile);
    }
    return result;
  });
}

void TMyArchiveExtractCallback::BeginItem(const std::wstring& name, int64_t size) {
  FProgressFile = name;
  FProgressFilePos = 0;
  FProgressFileSize = size;
  FItemBegun = true;
}

void TMyArchiveExtractCallback::FailItem(int code, const std::wstring& name) {
  FRunFailed = true;
  if (FItemFailed) return;
  FItemFailed = true;
  FSevenzip.ReportError(code, name);
}

std::wstring TMyArchiveExtractCallback::CheckedRelativeName(const std::wstring& path, bool noPath) {
  const std::wstring& source = FNewFileName.empty() ? path : FNewFileName;
  const std::wstring relative = noPath ? FileNamePart(source) : source;
  ItemPathVerdict verdict = CheckItemPath(relative);
  // The rules above keep a name below the folder; the full paths must agree.
  if (verdict == ItemPathVerdict::kSafe && !ResolvesInside(FExtractDirectory, FExtractDirectory + relative))
    verdict = ItemPathVerdict::kLeavesTarget;
  if (verdict == ItemPathVerdict::kSafe) return relative;
  BeginItem(FExtractDirectory + relative, 0);
  FailItem(verdict == ItemPathVerdict::kLeavesTarget ? kErrUnsafePath : kErrInvalidName, FExtractDirectory + relative);
  return {};
}

std::wstring TMyArchiveExtractCallback::Destination(uint32_t index, const std::wstring& relative, bool& overwrite) {
  std::wstring destination = FExtractDirectory + relative;
  // The handler may rename the item; where it puts it is the caller's choice.
  if (FNewFileName.empty() && FSevenzip.OnSetExtractName) FSevenzip.OnSetExtractName(FSevenzip, index, destination);
  if (!overwrite && PathExists(destination)) {
    if (FSevenzip.OnExtractOverwrite) FSevenzip.OnExtractOverwrite(FSevenzip, destination, overwrite);
    if (!overwrite) return {};
  }
  return destination;
}

HRESULT TMyArchiveExtractCallback::GetStream(UINT32 index, ISequentialOutStream** outStream, INT32 askExtractMode) {
  if (!outStream) return E_POINTER;
  *outStream = nullptr;
  return AtLibraryCallback([&]() -> HRESULT {
    bool overwrite = (FSevenzip.ExtractOptions() & ExtractOverwrite) != 0;
    FAskMode = askExtractMode;
    // The library (26.03) asks again for an item whose file could not be created: the item
    // keeps its first, more precise code and is skipped.
    if (index == FItemIndex && FItemFailed) return S_OK;
    FItemIndex = index;
    FItemFailed = false;
    FItemBegun = false;
    if (FSevenzip.CancelRequested()) return S_FALSE;
    IInArchive* archive = FSevenzip.InArchive();
    if (askExtractMode == kAskTest) {
      BeginItem(ItemString(archive, index, kpidPath), static_cast<int64_t>(ItemNumber(archive, index, kpidSize)));
      return S_OK;
    }
    if (askExtractMode != kAskExtract) return S_OK;

    const std::wstring path = ItemString(archive, index, kpidPath);
    const int64_t size = static_cast<int64_t>(ItemNumber(archive, index, kpidSize));
    const bool isDir = ItemIsDir(archive, index);
    const DWORD attributes = ItemCreationAttributes(ItemNumber(archive, index, kpidAttrib));
    const DateTime modified = ItemDateTime(archive, index, kpidMTime);
    const bool noPath = (FSevenzip.ExtractOptions() & ExtractNoPath) != 0;

    const std::wstring relative = CheckedRelativeName(path, noPath);
    if (relative.empty()) {  // refused: nothing of it is written
      if (!isDir && --FFilestoextract == 0) FLastFileToExt = true;
      return S_OK;
    }
    const std::wstring reportedName = FExtractDirectory + relative;
    const std::wstring destination = Destination(index, relative, overwrite);
    if (destination.empty()) return S_OK;  // exists, not to be overwritten: skipped
    BeginItem(destination, size);

    if (isDir) {
      WideForceDirectories(destination, attributes);
      return S_OK;
    }
    if (--FFilestoextract == 0) FLastFileToExt = true;
    if (!overwrite && PathExists(destination)) return S_OK;
    // The parent folders get default attributes: the item's own are a file's.
    WideForceDirectories(FolderPart(destination));
    win::ComPtr<TMyStreamWriter> writer =
        TMyStreamWriter::Create(FSevenzip.LastErrorCell(), destination, modified, attributes);
    if (!writer) {
      FailItem(kErrCouldNotCreateFile, reportedName);
      return S_FALSE;
    }
    *outStream = writer.Release();
    return S_OK;
  });
}

// Every item tested or extracted is announced here: in a solid block the library reports
// progress per block, so SetCompleted alone would name only some of its items.
HRESULT TMyArchiveExtractCallback::PrepareOperation(INT32 askExtractMode) {
  return AtLibraryCallback([&] {
    if (askExtractMode != kAskSkip && FItemBegun && !FItemFailed && FSevenzip.OnExtractfile)
      FSevenzip.OnExtractfile(FSevenzip, FProgressFile, FProgressFileSize);
    return S_OK;
  });
}

HRESULT TMyArchiveExtractCallback::SetOperationResult(INT32 resultEOperationResult) {
  return AtLibraryCallback([&] {
    if (FItemFailed) {
      // Reported already (refused, or not created); the library's word on it changes nothing.
    } else if (resultEOperationResult == kOpOK) {
      FSevenzip.SetErrCode(kErrSuccess);
    } else if (int code = ErrorCodeForOperationResult(resultEOperationResult)) {
      if (FAskMode != kAskSkip) FRunFailed = true;
      // Wrong AES keys show as damaged data: for an encrypted item the password is the cause.
      const bool encrypted = ItemNumber(FSevenzip.InArchive(), FItemIndex, kpidEncrypted) != 0;
      if (encrypted && (code == kErrDataError || code == kErrCRCError))
        code = FPassword.empty() ? kErrPasswordNeeded : kErrWrongPassword;
      FSevenzip.ReportError(code, FProgressFile);
    }
    if (FLastFileToExt) FAllFilesExt = true;
    return S_OK;
  });
}

HRESULT TMyArchiveExtractCallback::ReportExtractResult(UINT32 indexType, UINT32 index, INT32 opRes) {
  return AtLibraryCallback([&] {
    const int code = ErrorCodeForOperationResult(opRes);
    if (code == 0) return S_OK;
    FRunFailed = true;
    const std::wstring name =
        indexType == kEventInArcIndex ? ItemString(FSevenzip.InArchive(), index, kpidPath) : FSevenzip.SZFileName();
    FSevenzip.ReportError(code, name);
    return S_OK;
  });
}

}  // namespace tandu
