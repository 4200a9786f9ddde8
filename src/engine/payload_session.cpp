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
  explicit StageStream(win::Handle file) : file_(std::move(file)) {}

  HRESULT STDMETHODCALLTYPE Write(const void* data, UINT32 size, UINT32* processedSize) override {
    if (!failed_ && size > 0) {
      DWORD written = 0;
      if (!::WriteFile(file_.Get(), data, size, &written, nullptr) || written != size) failed_ = true;
    }
    if (processedSize) *processedSize = size;
    return S_OK;
  }

  // Ends the item: stamped with its time, the file is handed back still open. None when any
  // write failed.
  win::Handle Finish(const FILETIME* modified) {
    if (file_ && modified) ::SetFileTime(file_.Get(), nullptr, nullptr, modified);
    win::Handle file = std::move(file_);
    if (failed_) file.Reset();
    return file;
  }

 private:
  void* FindInterface(REFIID iid) override {
    if (iid == IID_IUnknown || iid == IID_ISequentialOutStream) return static_cast<ISequentialOutStream*>(this);
    return nullptr;
  }

  win::Handle file_;
  bool failed_ = false;
};

// Receives the items of the pass and writes each into its staged file.
class StageCallback final : public ComObject<IArchiveExtractCallback> {
 public:
  StageCallback(IInArchive* archive, StagedPayloadItems& items, const std::wstring& stageDir, HANDLE stageFolder,
                const PassProgress& progress)
      : archive_(archive), items_(items), stageDir_(stageDir), stageFolder_(stageFolder), progress_(progress) {}

  HRESULT STDMETHODCALLTYPE SetTotal(UINT64 total) override {
    total_ = total;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetCompleted(const UINT64* completed) override {
    if (!completed || !progress_ || total_ == 0) return S_OK;
    return AtLibraryCallback([&] {
      progress_(*completed < total_ ? *completed : total_, total_);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE PrepareOperation(INT32) override { return S_OK; }

  HRESULT STDMETHODCALLTYPE GetStream(UINT32 index, ISequentialOutStream** outStream, INT32 askExtractMode) override {
    if (!outStream) return E_POINTER;
    *outStream = nullptr;
    current_ = nullptr;
    stream_.Reset();
    const auto found = items_.find(index);
    if (askExtractMode != kAskExtract || found == items_.end()) return S_OK;
    return AtLibraryCallback([&]() -> HRESULT {
      StagedPayloadItem& item = found->second;
      currentName_ = std::to_wstring(index);
      item.file = stageDir_ + currentName_;
      const DWORD attributes = ItemCreationAttributes(ItemNumber(archive_, index, kpidAttrib));
      // Made new through the stage folder's handle (a name held by anything, a link included,
      // fails the item) and kept open after the pass for the item's placing: others may only
      // read it.
      win::Handle file;
      if (OpenEntry(stageFolder_, currentName_, false, EntryOpen::kNew, GENERIC_READ | GENERIC_WRITE | DELETE,
                    FILE_SHARE_READ, file,
                    (attributes & ~FILE_ATTRIBUTE_DIRECTORY) | FILE_ATTRIBUTE_NORMAL) != ERROR_SUCCESS) {
        item.code = kExtractException;
        writeFailed_ = true;
        return S_OK;  // the library skips this item and goes on with the others
      }
      stream_ = win::ComPtr<StageStream>(new StageStream(std::move(file)));
      current_ = &item;
      modified_ = {};
      PropVariant time;
      hasTime_ = archive_->GetProperty(index, kpidMTime, time.Put()) == S_OK && time.Get().vt == VT_FILETIME;
      if (hasTime_) modified_ = time.Get().filetime;
      *outStream = win::ComPtr<ISequentialOutStream>(stream_.Get()).Release();
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE SetOperationResult(INT32 result) override {
    if (!current_ || !stream_) return S_OK;
    win::Handle file = stream_->Finish(hasTime_ ? &modified_ : nullptr);
    stream_.Reset();
    const bool written = static_cast<bool>(file);
    if (!written) writeFailed_ = true;
    current_->code = !written ? kExtractException : result == kOpOK ? kExtractOK : kExtractIncomplete;
    if (current_->code == kExtractOK) {
      current_->held = std::move(file);
    } else {
      file.Reset();
      DeleteEntry(stageFolder_, currentName_);
    }
    current_ = nullptr;
    return S_OK;
  }

  // Called once the pass has ended: an item still open was not finished.
  void Abandon() {
    if (!current_ || !stream_) return;
    stream_->Finish(nullptr);  // closed as it goes
    stream_.Reset();
    DeleteEntry(stageFolder_, currentName_);
    current_ = nullptr;
  }

  bool WriteFailed() const { return writeFailed_; }
  // The library's total for the pass; 0 until it has told it.
  UINT64 Total() const { return total_; }

 private:
  void* FindInterface(REFIID iid) override {
    if (iid == IID_IUnknown || iid == IID_IProgress || iid == IID_IArchiveExtractCallback)
      return static_cast<IArchiveExtractCallback*>(this);
    return nullptr;
  }

  IInArchive* archive_;
  StagedPayloadItems& items_;
  std::wstring stageDir_;
  HANDLE stageFolder_;  // the open folder of stageDir_, owned by the caller
  const PassProgress& progress_;
  UINT64 total_ = 0;
  StagedPayloadItem* current_ = nullptr;
  std::wstring currentName_;  // current_'s name in the stage folder
  win::ComPtr<StageStream> stream_;
  FILETIME modified_{};
  bool hasTime_ = false;
  bool writeFailed_ = false;
};

}  // namespace

int PayloadSession::Open(const std::wstring& libDir, const std::wstring& libResName, std::string_view archive) {
  Close();
  const int code = AtGuardedStep(kExtractException, [&]() -> int {
    const std::wstring libFile = IncludeTrailingDelimiter(libDir) + L"7zxa.dll";
    if (!ProvideLibrary(libFile, libResName, libraryLock_)) return kExtractNoLibrary;
    library_ = win::Library(::LoadLibraryExW(libFile.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    const auto createObject = win::Proc<TCreateObjectFunc>(library_, "CreateObject");
    if (!createObject || createObject(&CLSID_Format7z, &IID_IInArchive, archive_.PutVoid()) != S_OK || !archive_ ||
        archive.data() == nullptr) {
      Close();
      return kExtractException;
    }
    win::ComPtr<IInStream> stream(new MemoryInStream(archive));
    UINT32 count = 0;
    if (archive_->Open(stream.Get(), nullptr, nullptr) != S_OK || archive_->GetNumberOfItems(&count) != S_OK) {
      Close();
      return kExtractException;
    }
    for (UINT32 i = 0; i < count; ++i) indexes_.emplace(UpperCase(ItemString(archive_.Get(), i, kpidPath)), i);
    return kExtractOK;
  });
  if (code == kExtractException) Close();  // what an exception left half-open
  return code;
}

int PayloadSession::IndexOf(const std::wstring& itemName) const {
  const auto found = indexes_.find(UpperCase(itemName));
  return found == indexes_.end() ? -1 : static_cast<int>(found->second);
}

bool PayloadSession::Stage(StagedPayloadItems& items, const std::wstring& stageDir, const PassProgress& onProgress) {
  if (!archive_) return false;
  std::vector<UINT32> indexes;
  for (const auto& entry : items) indexes.push_back(entry.first);  // the map keeps them sorted
  if (indexes.empty()) return true;
  const win::Handle folder = OpenWorkFolder(stageDir, true);
  if (!folder) return false;
  win::ComPtr<StageCallback> callback(
      new StageCallback(archive_.Get(), items, IncludeTrailingDelimiter(stageDir), folder.Get(), onProgress));
  const HRESULT result = archive_->Extract(indexes.data(), static_cast<UINT32>(indexes.size()), 0, callback.Get());
  callback->Abandon();
  if (result == S_OK && onProgress && callback->Total() > 0) onProgress(callback->Total(), callback->Total());
  return !callback->WriteFailed();
}

void PayloadSession::Close() {
  if (archive_) archive_->Close();
  archive_.Reset();
  indexes_.clear();
  library_.Reset();
  libraryLock_.Reset();
}

StagedPayloadItem* PayloadPlan::Add(const PayloadSession& payload, const std::wstring& item) {
  if (item.empty()) return nullptr;
  const int index = payload.IndexOf(item);
  if (index < 0) return &missing_;
  StagedPayloadItem& staged = items_[static_cast<uint32_t>(index)];
  ++staged.usesLeft;
  return &staged;
}

bool PayloadPlan::Stage(PayloadSession& payload, const std::wstring& stageDir, const PassProgress& onProgress) {
  return payload.Stage(items_, stageDir, onProgress);
}

void PayloadPlan::Release() {
  for (auto& entry : items_) entry.second.held.Reset();
}

namespace {

// Renames the open file to `path` (replacing what is there) through its handle, so the file moved
// is the one held. Fails across volumes.
bool RenameHeld(HANDLE file, const std::wstring& path) {
  const size_t nameBytes = path.size() * sizeof(wchar_t);
  std::vector<BYTE> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = TRUE;
  info->FileNameLength = static_cast<DWORD>(nameBytes);
  std::memcpy(info->FileName, path.data(), nameBytes);
  return ::SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(buffer.size())) != FALSE;
}

// Writes a new file `path` with the whole content of the open file, its time and attributes.
bool CopyHeld(HANDLE file, const std::wstring& path) {
  BY_HANDLE_FILE_INFORMATION about{};
  const LARGE_INTEGER start{};
  if (!::GetFileInformationByHandle(file, &about) || !::SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) {
    return false;
  }
  win::Handle copy =
      win::OpenFileHandle(path, GENERIC_WRITE, 0, CREATE_ALWAYS, about.dwFileAttributes | FILE_ATTRIBUTE_NORMAL);
  if (!copy) return false;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    DWORD got = 0, written = 0;
    if (!::ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) return false;
    if (got == 0) break;
    if (!::WriteFile(copy.Get(), buffer.data(), got, &written, nullptr) || written != got) return false;
  }
  return ::SetFileTime(copy.Get(), nullptr, nullptr, &about.ftLastWriteTime) != FALSE;
}

void DeleteHeld(win::Handle& file) {
  FILE_DISPOSITION_INFO disposition{TRUE};
  ::SetFileInformationByHandle(file.Get(), FileDispositionInfo, &disposition, sizeof disposition);
  file.Reset();
}

}  // namespace

int PlaceStagedItem(StagedPayloadItem& item, const std::wstring& target) {
  if (item.code != kExtractOK) return item.code;
  const bool last = --item.usesLeft <= 0;
  const bool held = static_cast<bool>(item.held);
  if (last && (held ? RenameHeld(item.held.Get(), target)
                    : ::MoveFileExW(item.file.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE)) {
    item.held.Reset();
    // Moved in from the setup's administrators-only folder: it takes its new folder's list.
    InheritFolderSecurity(target);
    return kExtractOK;
  }
  // An earlier use, or another volume: a complete copy beside the target, then renamed.
  const std::wstring part = PartName(target);
  const bool copied = held ? CopyHeld(item.held.Get(), part) : ::CopyFileW(item.file.c_str(), part.c_str(), FALSE);
  const bool placed = copied && ::MoveFileExW(part.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING);
  if (!placed) ::DeleteFileW(part.c_str());
  if (last) {
    if (held) {
      DeleteHeld(item.held);
    } else {
      ::DeleteFileW(item.file.c_str());
    }
  }
  return placed ? kExtractOK : kExtractIncomplete;
}

}  // namespace tandu
