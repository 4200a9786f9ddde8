/*
 * Opens a 7z archive held in memory by loading the library, creating its handler and giving that a
 * MemoryInStream; item queries and extraction then go to the handler. state_ is set only once
 * every step of Open has succeeded, so a null state_ means that nothing is open.
 */
#include "archive/memory_archive.h"

#include "archive/extract_callback.h"
#include "archive/item_properties.h"
#include "archive/memory_stream.h"
#include "archive/seven_zip_library.h"

namespace tandu {

using namespace sevenzip;

// Released in order: the handler before the library that made it.
struct MemoryArchive::State {
  SevenZipLibrary library;
  win::ComPtr<IInArchive> archive;
  ~State() {
    if (archive) archive->Close();
    archive.Reset();
  }
};

MemoryArchive::MemoryArchive() = default;
// Defined here, where State is complete, because unique_ptr needs the full type to delete it.
MemoryArchive::~MemoryArchive() = default;

bool MemoryArchive::Open(const std::wstring& libFile, std::string_view bytes) {
  // An archive opened earlier is given up first, so a failed Open leaves nothing open.
  Close();
  auto state = std::make_unique<State>();
  if (bytes.data() == nullptr || !state->library.Load(libFile) ||
      state->library.Create(CLSID_Format7z, IID_IInArchive, state->archive.PutVoid()) != S_OK || !state->archive) {
    // The local state goes out of scope here, which releases the handler and then the library.
    return false;
  }
  win::ComPtr<IInStream> stream(new MemoryInStream(bytes));
  UINT32 count = 0;
  if (state->archive->Open(stream.Get(), nullptr, nullptr) != S_OK ||
      state->archive->GetNumberOfItems(&count) != S_OK) {
    return false;
  }
  state_ = std::move(state);
  return true;
}

bool MemoryArchive::IsOpen() const { return state_ != nullptr; }

uint32_t MemoryArchive::ItemCount() const {
  UINT32 count = 0;
  if (!state_ || state_->archive->GetNumberOfItems(&count) != S_OK) return 0;
  return count;
}

std::wstring MemoryArchive::ItemPath(uint32_t index) const {
  return state_ ? ItemString(state_->archive.Get(), index, kpidPath) : std::wstring();
}

bool MemoryArchive::Extract(const std::vector<uint32_t>& indexes, ExtractClient& client) {
  if (!state_) return false;
  // An empty list is passed as null with count 0, not with the 0xFFFFFFFF that selects every item.
  const UINT32* list = indexes.empty() ? nullptr : indexes.data();
  return RunExtraction(state_->archive.Get(), list, static_cast<UINT32>(indexes.size()), false, client) == S_OK;
}

void MemoryArchive::Close() { state_.reset(); }

}  // namespace tandu
