// Reading item properties from an open archive handler. A property the library does not
// provide (or gives in another type) reads as empty / zero.
#pragma once

#include "archive/archive_dates.h"
#include "archive/sevenzip_interfaces.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tandu::sevenzip {

// A PROPVARIANT that is cleared on destruction.
class PropVariant {
 public:
  PropVariant() { ::PropVariantInit(&value_); }
  ~PropVariant() { ::PropVariantClear(&value_); }
  PropVariant(const PropVariant&) = delete;
  PropVariant& operator=(const PropVariant&) = delete;

  PROPVARIANT* Put() {
    ::PropVariantClear(&value_);
    return &value_;
  }
  const PROPVARIANT& Get() const { return value_; }

 private:
  PROPVARIANT value_;
};

std::wstring ItemString(IInArchive* archive, uint32_t index, PROPID id);
uint64_t ItemNumber(IInArchive* archive, uint32_t index, PROPID id);
// The modification time as a local date-time; 0 when the item has none.
DateTime ItemDateTime(IInArchive* archive, uint32_t index, PROPID id);
// The time exactly as stored (UTC), or none.
std::optional<FILETIME> ItemFileTime(IInArchive* archive, uint32_t index, PROPID id);
// A folder by its folder flag or, for archives that keep none, its directory attribute.
bool ItemIsDir(IInArchive* archive, uint32_t index);
// A numeric property of the open archive itself; none when the library gives no number.
std::optional<uint64_t> ArchiveNumber(IInArchive* archive, PROPID id);

}  // namespace tandu::sevenzip
