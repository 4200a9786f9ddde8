// The caller's side of an extraction pass (ExtractCallback): the module's one extract callback
// asks its client which items to write, where each goes (an open file to write into), and tells
// it the progress and each item's outcome. Called on the thread running the pass; a client
// outlives the pass. Free of the library's interfaces, so that callers outside the module can
// be clients.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "sysutil/win_handles.h"

namespace tandu {

// What the library does with an item it reaches.
enum class ItemMode { kExtract, kTest, kSkip };

// An item as the pass reaches it. Only the index is set for an item in kSkip mode.
struct ExtractItem {
  uint32_t index = 0;
  std::wstring path;  // the stored path
  uint64_t size = 0;  // unpacked bytes
  bool isDir = false;
  uint64_t attributes = 0;  // as stored (ItemCreationAttributes for a file's creation)
  bool hasTime = false;
  FILETIME modified{};  // when hasTime
  bool encrypted = false;
};

// A client's answer for an item (ExtractClient::BeginItem).
struct ItemTarget {
  // Where the item's bytes go, open for writing at its start; none: nothing of it is written.
  win::Handle file;
  // The item failed already: it is not offered again in this pass.
  bool failed = false;
  // The pass is to end here (the library is answered S_FALSE).
  bool stop = false;
};

// The library's operation result for an item (0: complete and intact), or kItemNotFinished.
constexpr int kItemOK = 0;
constexpr int kItemNotFinished = -1;  // the pass ended before the item did

// An item's end (ExtractClient::EndItem).
struct ItemEnd {
  int result = kItemOK;  // kItemOK, kItemNotFinished or the library's error result
  // The file BeginItem gave, still open, handed back; none if it gave none.
  win::Handle file;
  // The system error of the first failed write; the item's later bytes were dropped and the
  // pass went on with the others.
  DWORD writeError = ERROR_SUCCESS;
};

// File attributes for creating an item's file or folder from its stored attributes: the
// Unix mode some archivers keep in the high word is dropped, and so is every bit that
// CreateFile would read as a flag.
DWORD ItemCreationAttributes(uint64_t stored);

class ExtractClient {
 public:
  virtual ~ExtractClient() = default;

  // The password for encrypted items; empty: none.
  virtual std::wstring Password() { return {}; }
  // The bytes the pass will decode.
  virtual void OnTotal(uint64_t bytes) { (void)bytes; }
  // Bytes decoded so far (the last known count when the library gives none). False ends the
  // pass.
  virtual bool OnProgress(uint64_t done) {
    (void)done;
    return true;
  }
  // The library reached `item` in `mode`.
  virtual ItemTarget BeginItem(const ExtractItem& item, ItemMode mode) = 0;
  // The library is about to decode the item begun last.
  virtual void OnPrepare(ItemMode mode) { (void)mode; }
  // The item begun last has ended (also after a BeginItem that gave no file).
  virtual void EndItem(const ExtractItem& item, ItemEnd end) = 0;
  // The library's error for an item (`isItem`) or a whole block, reported apart from EndItem.
  virtual void OnBlockResult(bool isItem, uint32_t index, int result) {
    (void)isItem;
    (void)index;
    (void)result;
  }
};

}  // namespace tandu
