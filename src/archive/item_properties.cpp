#include "archive/item_properties.h"

namespace tandu::sevenzip {

std::wstring ItemString(IInArchive* archive, uint32_t index, PROPID id) {
  PropVariant v;
  if (archive->GetProperty(index, id, v.Receive()) != S_OK || v.Get().vt != VT_BSTR || !v.Get().bstrVal) return {};
  return std::wstring(v.Get().bstrVal, ::SysStringLen(v.Get().bstrVal));
}

uint64_t ItemNumber(IInArchive* archive, uint32_t index, PROPID id) {
  PropVariant v;
  if (archive->GetProperty(index, id, v.Receive()) != S_OK) return 0;
  const PROPVARIANT& p = v.Get();
  switch (p.vt) {
    case VT_UI1: return p.bVal;
    case VT_UI2: return p.uiVal;
    case VT_UI4: return p.ulVal;
    case VT_UI8: return p.uhVal.QuadPart;
    case VT_I4: return static_cast<uint64_t>(static_cast<int64_t>(p.lVal));
    case VT_I8: return static_cast<uint64_t>(p.hVal.QuadPart);
    case VT_BOOL: return p.boolVal != VARIANT_FALSE ? 1 : 0;
    default: return 0;
  }
}

TDateTime ItemDateTime(IInArchive* archive, uint32_t index, PROPID id) {
  PropVariant v;
  if (archive->GetProperty(index, id, v.Receive()) != S_OK || v.Get().vt != VT_FILETIME) return 0;
  return FileTimeToDateTime(v.Get().filetime);
}

}  // namespace tandu::sevenzip
