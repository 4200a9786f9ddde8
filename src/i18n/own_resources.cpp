#include "i18n/own_resources.h"

#include <windows.h>

namespace tandu {

namespace {

HRSRC FindOwnResource(const std::wstring& AName) {
  return FindResourceW(GetModuleHandleW(nullptr), AName.c_str(), RT_RCDATA);
}

}  // namespace

bool ResourceExists(const std::wstring& AName) { return FindOwnResource(AName) != nullptr; }

bool LoadResourceToStream(const std::wstring& AName, IStream* AStream) {
  HRSRC info = FindOwnResource(AName);
  if (!info || !AStream) return false;
  HGLOBAL loaded = LoadResource(GetModuleHandleW(nullptr), info);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  DWORD size = SizeofResource(GetModuleHandleW(nullptr), info);
  if (!bytes && size > 0) return false;
  ULONG written = 0;
  return SUCCEEDED(AStream->Write(bytes, size, &written)) && written == size;
}

}  // namespace tandu
