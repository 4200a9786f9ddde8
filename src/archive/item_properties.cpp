/*
 * Turns the handler's PROPVARIANT answers into plain C++ values, with a failed call or an
 * unexpected type giving an empty one. NumberOf does the conversion for both number readers:
 * ItemNumber folds a missing number into 0, while ArchiveNumber keeps it apart from a real 0.
 */
#include "archive/item_properties.h"

namespace tandu::sevenzip {

std::wstring ItemString(IInArchive* archive, uint32_t index, PROPID id) {
  PropVariant v;
  if (archive->GetProperty(index, id, v.Put()) != S_OK || v.Get().vt != VT_BSTR || !v.Get().bstrVal) return {};
  // The length comes from the BSTR itself, so embedded null characters survive; the text is copied
  // before v frees it.
  return std::wstring(v.Get().bstrVal, ::SysStringLen(v.Get().bstrVal));
}

namespace {

std::optional<uint64_t> NumberOf(const PROPVARIANT& p) {
  switch (p.vt) {
    case VT_UI1: return p.bVal;
    case VT_UI2: return p.uiVal;
    case VT_UI4: return p.ulVal;
    case VT_UI8: return p.uhVal.QuadPart;
    // Signed values are sign-extended: a VT_I4 of -1 becomes 0xFFFFFFFFFFFFFFFF, the same as a
    // VT_I8 of -1.
    case VT_I4: return static_cast<uint64_t>(static_cast<int64_t>(p.lVal));
    case VT_I8: return static_cast<uint64_t>(p.hVal.QuadPart);
    case VT_BOOL: return p.boolVal != VARIANT_FALSE ? 1 : 0;
    default: return std::nullopt;
  }
}

}  // namespace

uint64_t ItemNumber(IInArchive* archive, uint32_t index, PROPID id) {
  PropVariant v;
  if (archive->GetProperty(index, id, v.Put()) != S_OK) return 0;
  return NumberOf(v.Get()).value_or(0);
}

std::optional<uint64_t> ArchiveNumber(IInArchive* archive, PROPID id) {
  PropVariant v;
  if (archive->GetArchiveProperty(id, v.Put()) != S_OK) return std::nullopt;
  return NumberOf(v.Get());
}

bool ItemIsDir(IInArchive* archive, uint32_t index) {
  // The attribute is read only when the folder flag is zero or missing.
  return ItemNumber(archive, index, kpidIsDir) != 0 ||
         (ItemNumber(archive, index, kpidAttrib) & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::optional<FILETIME> ItemFileTime(IInArchive* archive, uint32_t index, PROPID id) {
  PropVariant v;
  if (archive->GetProperty(index, id, v.Put()) != S_OK || v.Get().vt != VT_FILETIME) return std::nullopt;
  return v.Get().filetime;
}

DateTime ItemDateTime(IInArchive* archive, uint32_t index, PROPID id) {
  const std::optional<FILETIME> time = ItemFileTime(archive, index, id);
  return time ? FileTimeToDateTime(*time) : 0;
}

}  // namespace tandu::sevenzip
