// MemoryInStream: the library's input stream over bytes already in memory (the payload
// resource mapped with the executable). It reports the real size, which the 7z handler needs
// to open anything. The bytes are not owned and must outlive every reference the library
// keeps (a resource of the running executable does).
#pragma once

#include "archive/com_object.h"
#include "archive/sevenzip_interfaces.h"

#include <cstdint>
#include <string_view>

namespace tandu {

class MemoryInStream final : public sevenzip::ComObject<sevenzip::IInStream, sevenzip::IStreamGetSize> {
 public:
  explicit MemoryInStream(std::string_view bytes) : bytes_(bytes) {}

  HRESULT STDMETHODCALLTYPE Read(void* data, UINT32 size, UINT32* processedSize) override;
  HRESULT STDMETHODCALLTYPE Seek(INT64 offset, UINT32 seekOrigin, UINT64* newPosition) override;
  HRESULT STDMETHODCALLTYPE GetSize(UINT64* size) override;

 private:
  void* FindInterface(REFIID iid) override;

  std::string_view bytes_;
  uint64_t position_ = 0;
};

}  // namespace tandu
