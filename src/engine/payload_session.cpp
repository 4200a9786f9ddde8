#include "engine/payload_session.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "archive/archive_callbacks.h"
#include "archive/com_object.h"
#include "archive/item_properties.h"
#include "archive/memory_stream.h"
#include "engine/install_actions.h"
#include "engine/work_folder.h"
#include "sysutil/failure_boundary.h"
#include "sysutil/file_paths.h"
#include "sysutil/folder_entries.h"
#include "sysutil/folder_security.h"
#include "sysutil/system_paths.h"
#include "sysutil/text_case.h"

namespace tandu {

using namespace sevenzip;

namespace {

// The output stream of one staged item. A failed write is recorded and the rest of the item
// is discarded, but the pass goes on for the other items.
class StageStream final : public ComObject<ISequentialOutStream> {
 public:
  explicit StageStream(win::Handle file) : FFile(std::move(file)) {}

  HRESULT STDMETHODCALLTYPE Write(const void* data, UINT32 size, UINT32* processedSize) override {
    if (!FFailed && size > 0) {
      DWORD written = 0;
      if (!::WriteFile(FFile.Get(), data, size, &written, nullptr) || written != size) FFailed = true;
    }
    if (processedSize) *processedSize = size;
    return S_OK;
  }

  // Ends the item: stamped with its time, the file is handed back still open. None when any
  // write failed.
  win::Handle Finish(const FILETIME* modified) {
    if (FFile && modified) ::SetFileTime(FFile.Get(), nullptr, nullptr, modified);
    win::Handle file = std::move(FFile);
    if (FFailed) file.Reset();
    return file;
  }

 private:
  void* FindInterface(REFIID iid) override {
    if (iid == IID_IUnknown || iid == IID_ISequentialOutStream) return static_cast<ISequentialOutStream*>(this);
    return nullptr;
  }

  win::Handle FFile;
  bool FFailed = false;
};

// Receives the items of the pass and writes each into its staged file.
class StageCallback final : public ComObject<IArchiveExtractCallback> {
 public:
  StageCallback(IInArchive* archive, StagedPayloadItems& items, const std::wstring& stageDir, HANDLE stageFolder,
                const PassProgress& progress)
      : FArchive(archive), FItems(items), FStageDir(stageDir), FStageFolder(stageFolder), FProgress(progress) {}

  HRESULT STDMETHODCALLTYPE SetTotal(UINT64 total) override {
    FTotal = total;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetCompleted(const UINT64* completed) override {
    if (!completed || !FProgress || FTotal == 0) return S_OK;
    return AtLibraryCallback([&] {
      FProgress(*completed < FTotal ? *completed : FTotal, FTotal);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE PrepareOperation(INT32) override { return S_OK; }

  HRESULT STDMETHODCALLTYPE GetStream(UINT32 index, ISequentialOutStream** outStream, INT32 askExtractMode) override {
    if (!outStream) return E_POINTER;
    *outStream = nullptr;
    FCurrent = nullptr;
    FStream.Reset();
    const auto found = FItems.find(index);
    if (askExtractMode != kAskExtract || found == FItems.end()) return S_OK;
    return AtLibraryCallback([&]() -> HRESULT {
      StagedPayloadItem& item = found->second;
      FCurrentName = std::to_wstring(index);
      item.File = FStageDir + FCurrentName;
      const DWORD attributes = ItemCreationAttributes(ItemNumber(FArchive, index, kpidAttrib));
      // Made new through the stage folder's handle (a name held by anything, a link included,
      // fails the item) and kept open after the pass for the item's placing: others may only
      // read it.
      win::Handle file;
      if (OpenEntry(FStageFolder, FCurrentName, false, EntryOpen::kNew, GENERIC_READ | GENERIC_WRITE | DELETE,
                    FILE_SHARE_READ, file,
                    (attributes & ~FILE_ATTRIBUTE_DIRECTORY) | FILE_ATTRIBUTE_NORMAL) != ERROR_SUCCESS) {
        item.Code = kExtractException;
        FWriteFailed = true;
        return S_OK;  // the library skips this item and goes on with the others
      }
      FStream = win::ComPtr<StageStream>(new StageStream(std::move(file)));
      FCurrent = &item;
      FModified = {};
      PropVariant time;
      FHasTime = FArchive->GetProperty(index, kpidMTime, time.Put()) == S_OK && time.Get().vt == VT_FILETIME;
      if (FHasTime) FModified = time.Get().filetime;
      *outStream = win::ComPtr<ISequentialOutStream>(FStream.Get()).Release();
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE SetOperationResult(INT32 result) override {
    if (!FCurrent || !FStream) return S_OK;
    win::Handle file = FStream->Finish(FHasTime ? &FModified : nullptr);
    FStream.Reset();
    const bool written = static_cast<bool>(file);
    if (!written) FWriteFailed = true;
    FCurrent->Code = !written ? kExtractException : result == kOpOK ? kExtractOK : kExtractIncomplete;
    if (FCurrent->Code == kExtractOK) {
      FCurrent->Held = std::move(file);
    } else {
      file.Reset();
      DeleteEntry(FStageFolder, FCurrentName);
    }
    FCurrent = nullptr;
    return S_OK;
  }

  // Called once the pass has ended: an item still open was not finished.
  void Abandon() {
    if (!FCurrent || !FStream) return;
    FStream->Finish(nullptr);  // closed as it goes
    FStream.Reset();
    DeleteEntry(FStageFolder, FCurrentName);
    FCurrent = nullptr;
  }

  bool WriteFailed() const { return FWriteFailed; }
  // The library's total for the pass; 0 until it has told it.
  UINT64 Total() const { return FTotal; }

 private:
  void* FindInterface(REFIID iid) override {
    if (iid == IID_IUnknown || iid == IID_IProgress || iid == IID_IArchiveExtractCallback)
      return static_cast<IArchiveExtractCallback*>(this);
    return nullptr;
  }

  IInArchive* FArchive;
  StagedPayloadItems& FItems;
  std::wstring FStageDir;
  HANDLE FStageFolder;  // the open folder of FStageDir, owned by the caller
  const PassProgress& FProgress;
  UINT64 FTotal = 0;
  StagedPayloadItem* FCurrent = nullptr;
  std::wstring FCurrentName;  // FCurrent's name in the stage folder
  win::ComPtr<StageStream> FStream;
  FILETIME FModified{};
  bool FHasTime = false;
  bool FWriteFailed = false;
};

}  // namespace

int PayloadSession::Open(const std::wstring& ALibDir, const std::wstring& ALibResName, std::string_view AArchive) {
  Close();
  const int code = AtGuardedStep(kExtractException, [&]() -> int {
    const std::wstring libFile = IncludeTrailingDelimiter(ALibDir) + L"7zxa.dll";
    if (!ProvideLibrary(libFile, ALibResName, FLibraryLock)) return kExtractNoLibrary;
    FLibrary = win::Library(::LoadLibraryExW(libFile.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    const auto createObject = win::Proc<TCreateObjectFunc>(FLibrary, "CreateObject");
    if (!createObject || createObject(&CLSID_Format7z, &IID_IInArchive, FArchive.PutVoid()) != S_OK || !FArchive ||
        AArchive.data() == nullptr) {
      Close();
      return kExtractException;
    }
    win::ComPtr<IInStream> stream(new MemoryInStream(AArchive));
    UINT32 count = 0;
    if (FArchive->Open(stream.Get(), nullptr, nullptr) != S_OK || FArchive->GetNumberOfItems(&count) != S_OK) {
      Close();
      return kExtractException;
    }
    for (UINT32 i = 0; i < count; ++i) FIndexes.emplace(UpperCase(ItemString(FArchive.Get(), i, kpidPath)), i);
    return kExtractOK;
  });
  if (code == kExtractException) Close();  // what an exception left half-open
  return code;
}

int PayloadSession::IndexOf(const std::wstring& AItemName) const {
  const auto found = FIndexes.find(UpperCase(AItemName));
  return found == FIndexes.end() ? -1 : static_cast<int>(found->second);
}

bool PayloadSession::Stage(StagedPayloadItems& AItems, const std::wstring& AStageDir, const PassProgress& AOnProgress) {
  if (!FArchive) return false;
  std::vector<UINT32> indexes;
  for (const auto& entry : AItems) indexes.push_back(entry.first);  // the map keeps them sorted
  if (indexes.empty()) return true;
  const win::Handle folder = OpenWorkFolder(AStageDir, true);
  if (!folder) return false;
  win::ComPtr<StageCallback> callback(
      new StageCallback(FArchive.Get(), AItems, IncludeTrailingDelimiter(AStageDir), folder.Get(), AOnProgress));
  const HRESULT result = FArchive->Extract(indexes.data(), static_cast<UINT32>(indexes.size()), 0, callback.Get());
  callback->Abandon();
  if (result == S_OK && AOnProgress && callback->Total() > 0) AOnProgress(callback->Total(), callback->Total());
  return !callback->WriteFailed();
}

void PayloadSession::Close() {
  if (FArchive) FArchive->Close();
  FArchive.Reset();
  FIndexes.clear();
  FLibrary.Reset();
  FLibraryLock.Reset();
}

StagedPayloadItem* PayloadPlan::Add(const PayloadSession& APayload, const std::wstring& AItem) {
  if (AItem.empty()) return nullptr;
  const int index = APayload.IndexOf(AItem);
  if (index < 0) return &FMissing;
  StagedPayloadItem& staged = FItems[static_cast<uint32_t>(index)];
  ++staged.UsesLeft;
  return &staged;
}

bool PayloadPlan::Stage(PayloadSession& APayload, const std::wstring& AStageDir, const PassProgress& AOnProgress) {
  return APayload.Stage(FItems, AStageDir, AOnProgress);
}

void PayloadPlan::Release() {
  for (auto& entry : FItems) entry.second.Held.Reset();
}

namespace {

// Renames the open file to APath (replacing what is there) through its handle, so the file moved
// is the one held. Fails across volumes.
bool RenameHeld(HANDLE AFile, const std::wstring& APath) {
  const size_t nameBytes = APath.size() * sizeof(wchar_t);
  std::vector<BYTE> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = TRUE;
  info->FileNameLength = static_cast<DWORD>(nameBytes);
  std::memcpy(info->FileName, APath.data(), nameBytes);
  return ::SetFileInformationByHandle(AFile, FileRenameInfo, info, static_cast<DWORD>(buffer.size())) != FALSE;
}

// Writes a new file APath with the whole content of the open file, its time and attributes.
bool CopyHeld(HANDLE AFile, const std::wstring& APath) {
  BY_HANDLE_FILE_INFORMATION about{};
  const LARGE_INTEGER start{};
  if (!::GetFileInformationByHandle(AFile, &about) || !::SetFilePointerEx(AFile, start, nullptr, FILE_BEGIN)) {
    return false;
  }
  win::Handle copy =
      win::OpenFileHandle(APath, GENERIC_WRITE, 0, CREATE_ALWAYS, about.dwFileAttributes | FILE_ATTRIBUTE_NORMAL);
  if (!copy) return false;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    DWORD got = 0, written = 0;
    if (!::ReadFile(AFile, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) return false;
    if (got == 0) break;
    if (!::WriteFile(copy.Get(), buffer.data(), got, &written, nullptr) || written != got) return false;
  }
  return ::SetFileTime(copy.Get(), nullptr, nullptr, &about.ftLastWriteTime) != FALSE;
}

void DeleteHeld(win::Handle& AFile) {
  FILE_DISPOSITION_INFO disposition{TRUE};
  ::SetFileInformationByHandle(AFile.Get(), FileDispositionInfo, &disposition, sizeof disposition);
  AFile.Reset();
}

}  // namespace

int PlaceStagedItem(StagedPayloadItem& AItem, const std::wstring& ATarget) {
  if (AItem.Code != kExtractOK) return AItem.Code;
  const bool last = --AItem.UsesLeft <= 0;
  const bool held = static_cast<bool>(AItem.Held);
  if (last && (held ? RenameHeld(AItem.Held.Get(), ATarget)
                    : ::MoveFileExW(AItem.File.c_str(), ATarget.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE)) {
    AItem.Held.Reset();
    // Moved in from the setup's administrators-only folder: it takes its new folder's list.
    InheritFolderSecurity(ATarget);
    return kExtractOK;
  }
  // An earlier use, or another volume: a complete copy beside the target, then renamed.
  const std::wstring part = PartName(ATarget);
  const bool copied = held ? CopyHeld(AItem.Held.Get(), part) : ::CopyFileW(AItem.File.c_str(), part.c_str(), FALSE);
  const bool placed = copied && ::MoveFileExW(part.c_str(), ATarget.c_str(), MOVEFILE_REPLACE_EXISTING);
  if (!placed) ::DeleteFileW(part.c_str());
  if (last) {
    if (held) {
      DeleteHeld(AItem.Held);
    } else {
      ::DeleteFileW(AItem.File.c_str());
    }
  }
  return placed ? kExtractOK : kExtractIncomplete;
}

}  // namespace tandu
