// A 7z archive read from bytes in memory through 7-Zip's library (SevenZipLibrary), for callers
// outside the module: they see item names and indexes and take part in an extraction pass as its
// ExtractClient, never the library's interfaces. Not thread-safe; used by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "archive/extract_client.h"

namespace tandu {

class MemoryArchive {
 public:
  MemoryArchive();
  ~MemoryArchive();
  MemoryArchive(const MemoryArchive&) = delete;
  MemoryArchive& operator=(const MemoryArchive&) = delete;

  // Loads the library `libFile` (a full path; never searched for) and opens `bytes` on its 7z
  // handler; `bytes` must outlive the archive. False, and nothing loaded, when the library is
  // not loadable or the bytes do not open.
  bool Open(const std::wstring& libFile, std::string_view bytes);
  bool IsOpen() const;

  // The number of items, and an item's stored path (empty for none).
  uint32_t ItemCount() const;
  std::wstring ItemPath(uint32_t index) const;

  // One pass of the library over `indexes` (ascending), `client` deciding where each item goes.
  // True when the library ran the pass to its end (S_OK); false too when nothing is open.
  bool Extract(const std::vector<uint32_t>& indexes, ExtractClient& client);

  // Releases the handler and unloads the library.
  void Close();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace tandu
