/*
 * Serves the library's reads from a view of bytes in memory; position_ is the only state that
 * changes, moved on by Read and set by Seek.
 */
#include "archive/memory_stream.h"

#include <cstring>

namespace tandu {

using namespace sevenzip;

void* MemoryInStream::FindInterface(REFIID iid) {
  if (iid == IID_IUnknown || iid == IID_ISequentialInStream || iid == IID_IInStream)
    return static_cast<IInStream*>(this);
  if (iid == IID_IStreamGetSize) return static_cast<IStreamGetSize*>(this);
  return nullptr;
}

HRESULT MemoryInStream::Read(void* data, UINT32 size, UINT32* processedSize) {
  UINT32 done = 0;
  // A seek may have gone beyond the end; the test also keeps the subtraction from wrapping. With
  // 10 bytes, position 8 and size 4, 2 bytes are copied; the next call gives 0 with S_OK, which
  // marks the end.
  if (position_ < bytes_.size()) {
    const uint64_t left = bytes_.size() - position_;
    done = static_cast<UINT32>(left < size ? left : size);
    std::memcpy(data, bytes_.data() + position_, done);
    position_ += done;
  }
  if (processedSize) *processedSize = done;
  return S_OK;
}

HRESULT MemoryInStream::Seek(INT64 offset, UINT32 seekOrigin, UINT64* newPosition) {
  int64_t base = 0;
  switch (seekOrigin) {
    case kSeekSet: base = 0; break;
    case kSeekCur: base = static_cast<int64_t>(position_); break;
    case kSeekEnd: base = static_cast<int64_t>(bytes_.size()); break;
    default: return STG_E_INVALIDFUNCTION;
  }
  // With 10 bytes, kSeekEnd and -4 give position 6; -11 gives -1 and is refused, with position_
  // unchanged.
  if (base + offset < 0) return HRESULT_FROM_WIN32(ERROR_NEGATIVE_SEEK);
  position_ = static_cast<uint64_t>(base + offset);  // beyond the end reads nothing
  if (newPosition) *newPosition = position_;
  return S_OK;
}

HRESULT MemoryInStream::GetSize(UINT64* size) {
  if (!size) return E_POINTER;
  *size = bytes_.size();
  return S_OK;
}

}  // namespace tandu
