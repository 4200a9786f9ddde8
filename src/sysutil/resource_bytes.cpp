#include "sysutil/resource_bytes.h"

#include <windows.h>

namespace tandu {

std::string_view OwnResourceBytes(const std::wstring& name) {
  HMODULE self = GetModuleHandleW(nullptr);
  HRSRC info = FindResourceW(self, name.c_str(), RT_RCDATA);
  if (!info) return {};
  HGLOBAL loaded = LoadResource(self, info);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  const DWORD size = SizeofResource(self, info);
  if (!data) return size == 0 ? std::string_view("", 0) : std::string_view();  // an empty one exists
  return {static_cast<const char*>(data), size};
}

}  // namespace tandu
