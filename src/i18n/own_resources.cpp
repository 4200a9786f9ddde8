/*
 * Looks up resources in the executable through OwnResourceBytes, where a null data pointer, not a
 * zero size, means the resource is missing.
 */
#include "i18n/own_resources.h"

#include "sysutil/resource_bytes.h"

namespace tandu {

bool ResourceExists(const std::wstring& AName) { return OwnResourceBytes(AName).data() != nullptr; }

bool LoadResourceToStream(const std::wstring& AName, IStream* AStream) {
  const std::string_view bytes = OwnResourceBytes(AName);
  if (!bytes.data() || !AStream) return false;
  ULONG written = 0;
  const auto size = static_cast<ULONG>(bytes.size());
  // A stream may report success after a partial write, so the count is compared too.
  return SUCCEEDED(AStream->Write(bytes.data(), size, &written)) && written == size;
}

}  // namespace tandu
