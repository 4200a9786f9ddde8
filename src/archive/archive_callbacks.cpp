#include "archive/archive_callbacks.h"

#include "archive/archive_errors.h"
#include "archive/extract_callback.h"
#include "archive/item_paths.h"
#include "archive/item_properties.h"
#include "archive/seven_zip.h"
#include "archive/wide_paths.h"
#include "sysutil/file_paths.h"

namespace tandu {

using namespace sevenzip;

namespace {

// The extraction folder as a full path with a trailing backslash; an empty one is the
// current folder, never "no folder".
std::wstring FullExtractDirectory(const std::wstring& base) {
  const std::wstring full = WideFullPath(base.empty() ? std::wstring(L".") : base);
  return full.empty() ? std::wstring() : IncludeTrailingDelimiter(full);
}

}  // namespace

// ---- Open callback ----

TMyArchiveOpenCallback::TMyArchiveOpenCallback(TSevenZipEx& sevenzip)
    : FSevenzip(sevenzip), FPassword(sevenzip.Password()) {}

// Each cast selects the base that carries the asked interface; a plain "this" could point at the
// wrong method table. No reference is added here.
void* TMyArchiveOpenCallback::FindInterface(REFIID iid) {
  if (iid == IID_IUnknown || iid == IID_IArchiveOpenCallback) return static_cast<IArchiveOpenCallback*>(this);
  if (iid == IID_ICryptoGetTextPassword) return static_cast<ICryptoGetTextPassword*>(this);
  return nullptr;
}

HRESULT TMyArchiveOpenCallback::SetTotal(const UINT64*, const UINT64*) { return S_OK; }
HRESULT TMyArchiveOpenCallback::SetCompleted(const UINT64*, const UINT64*) { return S_OK; }
HRESULT TMyArchiveOpenCallback::CryptoGetTextPassword(BSTR* password) {
  // Set before the answer, so it also records a request that finds no password stored.
  FPasswordAsked = true;
  return AnswerPassword(FPassword, password);
}

// ---- Extraction ----

TSevenZipExtraction::TSevenZipExtraction(TSevenZipEx& sevenzip, int64_t FilesToExtract, const std::wstring& NewFileName)
    : FSevenzip(sevenzip),
      FExtractDirectory(FullExtractDirectory(sevenzip.ExtrBaseDir())),
      FFilestoextract(FilesToExtract),
      FPassword(sevenzip.Password()),
      FNewFileName(NewFileName) {}

void TSevenZipExtraction::OnTotal(uint64_t total) {
  if (FFilestoextract == 0 && FSevenzip.OnPreProgress) FSevenzip.OnPreProgress(FSevenzip, static_cast<int64_t>(total));
}

bool TSevenZipExtraction::OnProgress(uint64_t completeValue) {
  if (FProgressFilePos == 0 && FSevenzip.OnExtractfile)
    FSevenzip.OnExtractfile(FSevenzip, FProgressFile, FProgressFileSize);
  const int64_t completed = static_cast<int64_t>(completeValue);
  FProgressFilePos += completed - FLastPos;
  FLastPos = completed;
  if (FSevenzip.OnProgress) FSevenzip.OnProgress(FSevenzip, FProgressFile, completed, FProgressFilePos);
  bool goOn = !FAllFilesExt;
  if (FSevenzip.CancelRequested()) {
    goOn = false;
    FSevenzip.ReportError(kErrUserCanceled, FProgressFile);
  }
  return goOn;
}

void TSevenZipExtraction::BeginProgress(const std::wstring& name, int64_t size) {
  FProgressFile = name;
  FProgressFilePos = 0;
  FProgressFileSize = size;
  FItemBegun = true;
}

void TSevenZipExtraction::FailItem(int code, const std::wstring& name) {
  FRunFailed = true;
  if (FItemFailed) return;
  FItemFailed = true;
  FSevenzip.ReportError(code, name);
}

std::wstring TSevenZipExtraction::CheckedRelativeName(const std::wstring& path, bool noPath) {
  const std::wstring& source = FNewFileName.empty() ? path : FNewFileName;
  const std::wstring relative = noPath ? FileNamePart(source) : source;
  ItemPathVerdict verdict = CheckItemPath(relative);
  // The rules above keep a name below the folder; the full paths must agree.
  if (verdict == ItemPathVerdict::kSafe && !ResolvesInside(FExtractDirectory, FExtractDirectory + relative))
    verdict = ItemPathVerdict::kLeavesTarget;
  if (verdict == ItemPathVerdict::kSafe) return relative;
  BeginProgress(FExtractDirectory + relative, 0);
  FailItem(verdict == ItemPathVerdict::kLeavesTarget ? kErrUnsafePath : kErrInvalidName, FExtractDirectory + relative);
  return {};
}

std::wstring TSevenZipExtraction::Destination(uint32_t index, const std::wstring& relative, bool& overwrite) {
  std::wstring destination = FExtractDirectory + relative;
  // The handler may rename the item; where it puts it is the caller's choice.
  if (FNewFileName.empty() && FSevenzip.OnSetExtractName) FSevenzip.OnSetExtractName(FSevenzip, index, destination);
  if (!overwrite && PathExists(destination)) {
    if (FSevenzip.OnExtractOverwrite) FSevenzip.OnExtractOverwrite(FSevenzip, destination, overwrite);
    if (!overwrite) return {};
  }
  return destination;
}

ItemTarget TSevenZipExtraction::CreateItemFile(const std::wstring& destination, const std::wstring& reportedName,
                                               DWORD attributes) {
  ItemTarget target;
  target.file = win::OpenFileHandle(destination, GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS, attributes);
  if (!target.file || !SetFileDate(target.file.Get(), FItemDate)) {
    FSevenzip.SetLastError(static_cast<int>(::GetLastError()));
    target.file.Reset();
    FailItem(kErrCouldNotCreateFile, reportedName);
    target.failed = true;
    target.stop = true;
    return target;
  }
  FItemFileName = reportedName;
  return target;
}

ItemTarget TSevenZipExtraction::BeginItem(const ExtractItem& item, ItemMode mode) {
  bool overwrite = (FSevenzip.ExtractOptions() & ExtractOverwrite) != 0;
  FMode = mode;
  FItemFailed = false;
  FItemBegun = false;
  FItemFileName.clear();
  ItemTarget skip;
  if (FSevenzip.CancelRequested()) {
    skip.stop = true;
    return skip;
  }
  if (mode == ItemMode::kTest) {
    BeginProgress(item.path, static_cast<int64_t>(item.size));
    return skip;
  }
  if (mode != ItemMode::kExtract) return skip;

  const DWORD attributes = ItemCreationAttributes(item.attributes);
  FItemDate = ItemDateTime(FSevenzip.InArchive(), item.index, kpidMTime);
  const bool noPath = (FSevenzip.ExtractOptions() & ExtractNoPath) != 0;

  const std::wstring relative = CheckedRelativeName(item.path, noPath);
  if (relative.empty()) {  // refused: nothing of it is written
    if (!item.isDir && --FFilestoextract == 0) FLastFileToExt = true;
    skip.failed = FItemFailed;
    return skip;
  }
  const std::wstring reportedName = FExtractDirectory + relative;
  const std::wstring destination = Destination(item.index, relative, overwrite);
  if (destination.empty()) return skip;  // exists, not to be overwritten: skipped
  BeginProgress(destination, static_cast<int64_t>(item.size));

  if (item.isDir) {
    WideForceDirectories(destination, attributes);
    return skip;
  }
  if (--FFilestoextract == 0) FLastFileToExt = true;
  if (!overwrite && PathExists(destination)) return skip;
  // The parent folders get default attributes: the item's own are a file's.
  WideForceDirectories(FolderPart(destination));
  return CreateItemFile(destination, reportedName, attributes);
}

// Every item tested or extracted is announced here: in a solid block the library reports
// progress per block, so OnProgress alone would name only some of its items.
void TSevenZipExtraction::OnPrepare(ItemMode mode) {
  if (mode != ItemMode::kSkip && FItemBegun && !FItemFailed && FSevenzip.OnExtractfile)
    FSevenzip.OnExtractfile(FSevenzip, FProgressFile, FProgressFileSize);
}

void TSevenZipExtraction::EndItem(const ExtractItem& item, ItemEnd end) {
  if (end.file) {
    // Stamped again at the end: on some systems (Wine) every write moves the time on.
    SetFileDate(end.file.Get(), FItemDate);
    end.file.Reset();
    if (end.writeError != ERROR_SUCCESS) {
      FSevenzip.SetLastError(static_cast<int>(end.writeError));
      FailItem(kErrCouldNotCreateFile, FItemFileName);
    }
  }
  if (end.result == kItemNotFinished) return;  // the run ended before the item did
  if (FItemFailed) {
    // Reported already (refused, or not created); the library's word on it changes nothing.
  } else if (end.result == kOpOK) {
    FSevenzip.SetErrCode(kErrSuccess);
  } else if (int code = ErrorCodeForOperationResult(end.result)) {
    if (FMode != ItemMode::kSkip) FRunFailed = true;
    // Wrong AES keys show as damaged data: for an encrypted item the password is the cause.
    const bool encrypted = ItemNumber(FSevenzip.InArchive(), item.index, kpidEncrypted) != 0;
    if (encrypted && (code == kErrDataError || code == kErrCRCError))
      code = FPassword.empty() ? kErrPasswordNeeded : kErrWrongPassword;
    FSevenzip.ReportError(code, FProgressFile);
  }
  if (FLastFileToExt) FAllFilesExt = true;
}

void TSevenZipExtraction::OnBlockResult(bool isItem, uint32_t index, int result) {
  const int code = ErrorCodeForOperationResult(result);
  if (code == 0) return;
  FRunFailed = true;
  const std::wstring name = isItem ? ItemString(FSevenzip.InArchive(), index, kpidPath) : FSevenzip.SZFileName();
  FSevenzip.ReportError(code, name);
}

}  // namespace tandu
