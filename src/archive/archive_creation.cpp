// TSevenZipEx::Add: collects the files named in Files, opens the output (plain, split into
// volumes, or appended to a self-extracting stub), passes the compression settings and lets
// the library's out-archive handler pull the data through the update callback.
#include "archive/archive_creation.h"

#include "archive/archive_errors.h"
#include "archive/item_properties.h"
#include "archive/open_archive.h"
#include "archive/stream_reader.h"
#include "archive/stream_writer.h"
#include "archive/update_callback.h"
#include "archive/wide_paths.h"
#include "sysutil/directory_walk.h"
#include "sysutil/file_paths.h"
#include "sysutil/text_case.h"

#include <algorithm>
#include <optional>
#include <set>

namespace tandu {

using namespace sevenzip;

namespace {

// A text property value as the library expects it: a system string it may keep until the
// call returns, freed here afterwards.
class PropertyList {
 public:
  explicit PropertyList(const std::vector<CompressionSetting>& settings) {
    for (const CompressionSetting& s : settings) {
      names_.push_back(::SysAllocString(s.name.c_str()));
      PROPVARIANT value;
      ::PropVariantInit(&value);
      value.vt = s.type;
      if (s.type == VT_BSTR) {
        value.bstrVal = ::SysAllocString(s.text.c_str());
      } else {
        value.ulVal = s.number;
      }
      values_.push_back(value);
    }
  }
  ~PropertyList() {
    for (BSTR name : names_) ::SysFreeString(name);
    for (PROPVARIANT& value : values_) ::PropVariantClear(&value);
  }
  PropertyList(const PropertyList&) = delete;
  PropertyList& operator=(const PropertyList&) = delete;

  const wchar_t* const* Names() const { return names_.data(); }
  const PROPVARIANT* Values() const { return values_.data(); }
  UINT32 Count() const { return static_cast<UINT32>(names_.size()); }

 private:
  std::vector<BSTR> names_;
  std::vector<PROPVARIANT> values_;
};

DateTime CurrentDateTime() {
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  return FileTimeToDateTime(now);
}

bool IsDotOrDotDot(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}

// A symbolic link, junction or mount point: a reparse point whose tag names another place, or
// one without a tag (Wine shows a Unix link so). Other reparse points (placeholders of
// synchronised files) hold their own data.
bool IsLink(const WIN32_FIND_DATAW& data) {
  constexpr DWORD kNameSurrogate = 0x20000000;
  return (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
         (data.dwReserved0 == 0 || (data.dwReserved0 & kNameSurrogate));
}

}  // namespace

uint32_t CompressionLevel(TCompressStrength strength) {
  switch (strength) {
    case TCompressStrength::SAVE: return 0;
    case TCompressStrength::FAST: return 3;
    case TCompressStrength::NORMAL: return 5;
    case TCompressStrength::MAXIMUM: return 7;
    case TCompressStrength::ULTRA: return 9;
  }
  return 5;
}

std::vector<CompressionSetting> CompressionSettings(TCompressType type, TCompressStrength strength, int lzmaStrength,
                                                    int ppmdSize, int ppmdMem, AddOpts options, bool passwordSet) {
  auto number = [](const wchar_t* name, uint32_t value) { return CompressionSetting{name, VT_UI4, value, {}}; };
  auto text = [](const wchar_t* name, const wchar_t* value) { return CompressionSetting{name, VT_BSTR, 0, value}; };
  std::vector<CompressionSetting> settings;
  const uint32_t level = CompressionLevel(strength);
  if (type == TCompressType::LZMA) {
    settings.push_back(number(L"X", level));
    settings.push_back(text(L"s", (options & AddSolid) ? L"on" : L"off"));
    if (lzmaStrength > 0) settings.push_back(number(L"d", static_cast<uint32_t>(lzmaStrength)));
  } else {
    settings.push_back(text(L"0", L"PPMd"));
    settings.push_back(number(L"X", level));
    if (ppmdSize > 0) settings.push_back(number(L"o", static_cast<uint32_t>(ppmdSize)));
    if (ppmdMem > 0) settings.push_back(number(L"mem", static_cast<uint32_t>(ppmdMem)));
  }
  if (passwordSet && (options & AddEncryptFilename)) settings.push_back(text(L"he", L"on"));
  return settings;
}

void TSevenZipEx::CollectFolder(TMyArchiveUpdateCallback& callback, const std::wstring& folder,
                                const std::wstring& mask, int64_t& total) {
  ForEachFound(folder + L"*", [&](const WIN32_FIND_DATAW& data) {
    if (IsDotOrDotDot(data.cFileName)) return true;
    const std::wstring path = folder + data.cFileName;
    if (IsLink(data)) {
      // Following it could leave the root folder or come back to a folder being scanned.
      ReportNotice(kNoticeLinkSkipped, path);
      return !FMainCancel;
    }
    const int64_t size = (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (!(FAddOptions & AddStoreOnlyFilename)) callback.AddItem(path, 0, data.ftLastWriteTime, data.dwFileAttributes);
      if (FAddOptions & AddRecurseDirs) CollectFolder(callback, path + L"\\", mask, total);
    } else if (mask == L".*" || mask == FileExtension(path)) {
      callback.AddItem(path, size, data.ftLastWriteTime, data.dwFileAttributes);
      total += size;
    }
    return !FMainCancel;
  });
}

void TSevenZipEx::CollectItems(TMyArchiveUpdateCallback& callback, int64_t& total) {
  for (const std::wstring& entry : Ffiles.WStrings) {
    if (FMainCancel) return;
    const size_t star = entry.find(L'*');
    if (star != std::wstring::npos) {
      const std::wstring folder = IncludeTrailingDelimiter(entry.substr(0, star));
      const std::wstring mask = entry.substr(star + 1, 8);
      if (DirectoryExists(folder)) {
        // The folder's own item, named relative to the root folder (or without its drive).
        const size_t cut = callback.RootDir.empty() ? 3 : callback.RootDir.size();
        const std::wstring name = folder.size() > cut ? ExcludeTrailingDelimiter(folder.substr(cut)) : L"";
        const WideFileInfo info = WideFindFileInfo(ExcludeTrailingDelimiter(folder));
        if (!name.empty()) callback.AddItem(name, 0, info.lastWrite, info.attributes);
      }
      CollectFolder(callback, folder, mask, total);
      continue;
    }
    const WideFileInfo info = WideFindFileInfo(entry);
    if (info.size < 0) continue;  // missing names are skipped
    callback.AddItem(entry, info.size, info.lastWrite, info.attributes);
    total += info.size;
  }
}

void TSevenZipEx::PassCompressionSettings(IOutArchive* handler) {
  win::ComPtr<ISetProperties> properties;
  if (handler->QueryInterface(IID_ISetProperties, properties.PutVoid()) != S_OK || !properties) return;
  const PropertyList list(CompressionSettings(FCompresstype, FCompstrength, FLZMAStrength, FPPMDSize, FPPMDMem,
                                              FAddOptions, !FPassword.empty()));
  properties->SetProperties(list.Names(), list.Values(), list.Count());
}

int TSevenZipEx::Add() {
  FMainCancel = false;  // a Cancel issued before Add has no effect
  // Cleared again on every way out.
  struct CancelClear {
    std::atomic<bool>& flag;
    ~CancelClear() { flag = false; }
  } cancelClear{FMainCancel};
  FNamesOfVolumesWritten.clear();
  if (!outA) return E_NOINTERFACE;  // an extraction-only library writes nothing

  win::ComPtr<TMyArchiveUpdateCallback> callback(new TMyArchiveUpdateCallback(this));
  FRootDir = UpperCase(FRootDir);
  callback->RootDir = IncludeTrailingDelimiter(FRootDir);
  int64_t total = 0;
  CollectItems(*callback.Get(), total);
  if (OnPreProgress) OnPreProgress(*this, total);
  // Nothing to add: reported before any file is created, so an existing archive stays whole.
  if (callback->Count() == 0) {
    ReportError(kErrNoFilesToAdd, L"");
    return -1;
  }

  const bool sfx = FSFXCreate && PathExists(FSFXModule);
  if (sfx) {
    FSevenZipFileName = WideChangeFileExt(FSevenZipFileName, L".exe");
    if (PathExists(FSevenZipFileName)) {  // an executable of that name is never replaced
      FLastError = ERROR_FILE_EXISTS;
      ReportError(kErrCouldNotCreateSFX, FSevenZipFileName);
      return -1;
    }
  }
  const bool updating = (FAddOptions & AddUpdateArchive) && !sfx && FVolumeSize == 0 && PathExists(FSevenZipFileName);
  // Written under a name of its own beside the archive and renamed into place when whole, so
  // a failed update leaves an earlier archive of the name as it was.
  const std::wstring scratch = ReserveNameBeside(FSevenZipFileName);
  if (scratch.empty()) {
    FLastError = static_cast<int>(::GetLastError());
    ReportError(kErrCouldNotCreateFile, FSevenZipFileName);
    return -1;
  }
  if (sfx && !::CopyFileW(FSFXModule.c_str(), scratch.c_str(), FALSE)) {
    FLastError = static_cast<int>(::GetLastError());
    ::DeleteFileW(scratch.c_str());
    ReportError(kErrCouldNotCreateSFX, FSevenZipFileName);
    return -1;  // no output stream exists: the library is not called
  }
  int writeError = 0;
  win::ComPtr<TMyStreamWriter> stream =
      TMyStreamWriter::Create(&writeError, scratch, CurrentDateTime(), FILE_ATTRIBUTE_ARCHIVE, FVolumeSize, sfx);
  if (!stream) {
    FLastError = writeError;
    ::DeleteFileW(scratch.c_str());
    ReportError(kErrCouldNotCreateFile, FSevenZipFileName);
    return -1;
  }
  // An update writes through the reading handler that holds the earlier archive open; it is
  // closed (its file released) before the new archive is renamed over it.
  std::optional<OpenArchive> earlier;
  IOutArchive* handler = outA.Get();
  win::ComPtr<IOutArchive> updater;
  if (updating) {
    earlier.emplace(*this, true);
    int code = earlier->Opened() ? earlier->DamageCode() : earlier->OpenFailureCode();
    if (code == 0 && (inA->QueryInterface(IID_IOutArchive, updater.PutVoid()) != S_OK || !updater)) code = -1;
    if (code != 0) {
      stream.Reset();
      earlier.reset();
      ::DeleteFileW(scratch.c_str());
      if (code < 0) return E_NOINTERFACE;  // a library that reads 7z but cannot update it
      ReportError(code, FSevenZipFileName);
      return -1;
    }
    handler = updater.Get();
    KeepUnreplacedItems(*callback.Get());
  }
  PassCompressionSettings(handler);
  HRESULT result = handler->UpdateItems(stream.Get(), callback->UpdateCount(), callback.Get());
  const std::vector<std::wstring> written = stream->VolumeNames();
  stream.Reset();  // every volume closed and dated
  updater.Reset();
  earlier.reset();
  if (writeError != 0) {
    FLastError = writeError;
    if (result == S_OK) result = HRESULT_FROM_WIN32(static_cast<DWORD>(writeError));
  }
  if (result == S_OK && !MoveIntoPlace(scratch, written, sfx))
    result = HRESULT_FROM_WIN32(static_cast<DWORD>(FLastError));
  for (const std::wstring& name : written) ::DeleteFileW(name.c_str());  // what is left on failure
  ::DeleteFileW(scratch.c_str());
  if (result != S_OK) return static_cast<int>(result);
  if (FVolumeSize > 0 || sfx) RemoveStaleVolumes(FNamesOfVolumesWritten.size());
  return 0;
}

void TSevenZipEx::KeepUnreplacedItems(TMyArchiveUpdateCallback& callback) {
  std::set<std::wstring> replaced;
  for (uint32_t i = 0; i < callback.Count(); ++i) replaced.insert(UpperCase(callback.StoredPath(i)));
  UINT32 count = 0;
  inA->GetNumberOfItems(&count);
  for (UINT32 i = 0; i < count; ++i) {
    if (!replaced.count(UpperCase(ItemString(inA.Get(), i, kpidPath)))) callback.Kept.push_back(i);
  }
}

std::wstring TSevenZipEx::ReserveNameBeside(const std::wstring& path) {
  std::wstring folder = FolderPart(path);
  if (folder.empty()) folder = L".";
  wchar_t name[MAX_PATH + 1] = {};
  if (!::GetTempFileNameW(folder.c_str(), L"tnd", 0, name)) return {};
  return name;
}

bool TSevenZipEx::MoveIntoPlace(const std::wstring& scratch, const std::vector<std::wstring>& written, bool sfx) {
  for (size_t k = 0; k < written.size(); ++k) {
    // The writer's names are the scratch name, or it followed by a volume number.
    const std::wstring target = FSevenZipFileName + written[k].substr(scratch.size());
    const DWORD flags = (sfx && k == 0) ? 0 : MOVEFILE_REPLACE_EXISTING;
    if (!::MoveFileExW(written[k].c_str(), target.c_str(), flags)) {
      FLastError = static_cast<int>(::GetLastError());
      ReportError(kErrCouldNotCreateFile, target);
      return false;
    }
    FNamesOfVolumesWritten.push_back(target);
  }
  return true;
}

void TSevenZipEx::RemoveStaleVolumes(size_t written) {
  // The volumes that follow the new set by number belong to an earlier set of the name: left
  // there, they would be read as part of the new one.
  for (size_t k = std::max<size_t>(written + 1, 2); k <= static_cast<size_t>(kMaxVolumeNumber); ++k) {
    const std::wstring name = FSevenZipFileName + L"." + PaddedVolumeNumber(static_cast<int>(k));
    if (::DeleteFileW(name.c_str())) continue;
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return;
    FLastError = static_cast<int>(error);
    ReportError(kErrStaleVolume, name);
    return;
  }
}

}  // namespace tandu
