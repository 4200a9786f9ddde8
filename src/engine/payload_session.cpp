#include "engine/payload_session.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "engine/install_actions.h"
#include "engine/work_folder.h"
#include "sysutil/failure_boundary.h"
#include "sysutil/file_paths.h"
#include "sysutil/folder_entries.h"
#include "sysutil/folder_security.h"
#include "sysutil/system_paths.h"
#include "sysutil/text_case.h"

namespace tandu {

namespace {

// The pass's side of the extraction: each listed item is made new in the stage folder through
// its handle and written there; a failed write or an item the pass did not finish leaves nothing
// of it. Lives on the stack of PayloadSession::Stage.
class StageClient final : public ExtractClient {
 public:
  StageClient(StagedPayloadItems& items, const std::wstring& stageDir, HANDLE stageFolder, const PassProgress& progress)
      : items_(items), stageDir_(stageDir), stageFolder_(stageFolder), progress_(progress) {}

  void OnTotal(uint64_t total) override { total_ = total; }
  bool OnProgress(uint64_t completed) override {
    if (progress_ && total_ != 0) progress_(completed < total_ ? completed : total_, total_);
    return true;
  }

  ItemTarget BeginItem(const ExtractItem& item, ItemMode mode) override {
    current_ = nullptr;
    ItemTarget target;
    const auto found = items_.find(item.index);
    if (mode != ItemMode::kExtract || found == items_.end()) return target;
    StagedPayloadItem& staged = found->second;
    currentName_ = std::to_wstring(item.index);
    staged.file = stageDir_ + currentName_;
    const DWORD attributes = ItemCreationAttributes(item.attributes);
    // Made new through the stage folder's handle (a name held by anything, a link included,
    // fails the item) and kept open after the pass for the item's placing: others may only
    // read it.
    if (OpenEntry(stageFolder_, currentName_, false, EntryOpen::kNew, GENERIC_READ | GENERIC_WRITE | DELETE,
                  FILE_SHARE_READ, target.file,
                  (attributes & ~FILE_ATTRIBUTE_DIRECTORY) | FILE_ATTRIBUTE_NORMAL) != ERROR_SUCCESS) {
      target.file.Reset();
      staged.code = kExtractException;
      writeFailed_ = true;
      target.failed = true;  // the library skips this item and goes on with the others
      return target;
    }
    current_ = &staged;
    return target;
  }

  void EndItem(const ExtractItem& item, ItemEnd end) override {
    if (!current_ || !end.file) return;
    win::Handle file = std::move(end.file);
    // Stamped with its time, the file is kept open; none when any write failed.
    if (item.hasTime) ::SetFileTime(file.Get(), nullptr, nullptr, &item.modified);
    const bool written = end.writeError == ERROR_SUCCESS;
    if (!written) writeFailed_ = true;
    current_->code = !written ? kExtractException : end.result == kItemOK ? kExtractOK : kExtractIncomplete;
    if (current_->code == kExtractOK) {
      current_->held = std::move(file);
    } else {
      file.Reset();
      DeleteEntry(stageFolder_, currentName_);
    }
    current_ = nullptr;
  }

  bool WriteFailed() const { return writeFailed_; }
  // The library's total for the pass; 0 until it has told it.
  uint64_t Total() const { return total_; }

 private:
  StagedPayloadItems& items_;
  std::wstring stageDir_;
  HANDLE stageFolder_;  // the open folder of stageDir_, owned by the caller
  const PassProgress& progress_;
  uint64_t total_ = 0;
  StagedPayloadItem* current_ = nullptr;
  std::wstring currentName_;  // current_'s name in the stage folder
  bool writeFailed_ = false;
};

}  // namespace

int PayloadSession::Open(const std::wstring& libDir, const std::wstring& libResName, std::string_view archive) {
  Close();
  const int code = AtGuardedStep(kExtractException, [&]() -> int {
    const std::wstring libFile = IncludeTrailingDelimiter(libDir) + L"7zxa.dll";
    if (!ProvideLibrary(libFile, libResName, libraryLock_)) return kExtractNoLibrary;
    // Loaded while libraryLock_ holds the file compared: the library loaded is that one.
    if (!archive_.Open(libFile, archive)) {
      Close();
      return kExtractException;
    }
    const uint32_t count = archive_.ItemCount();
    for (uint32_t i = 0; i < count; ++i) indexes_.emplace(UpperCase(archive_.ItemPath(i)), i);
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
  if (!archive_.IsOpen()) return false;
  std::vector<uint32_t> indexes;
  for (const auto& entry : items) indexes.push_back(entry.first);  // the map keeps them sorted
  if (indexes.empty()) return true;
  const win::Handle folder = OpenWorkFolder(stageDir, true);
  if (!folder) return false;
  StageClient client(items, IncludeTrailingDelimiter(stageDir), folder.Get(), onProgress);
  const bool complete = archive_.Extract(indexes, client);
  if (complete && onProgress && client.Total() > 0) onProgress(client.Total(), client.Total());
  return !client.WriteFailed();
}

void PayloadSession::Close() {
  archive_.Close();
  indexes_.clear();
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
