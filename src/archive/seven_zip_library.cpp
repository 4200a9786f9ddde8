#include "archive/seven_zip_library.h"

#include "archive/item_paths.h"

namespace tandu {

bool SevenZipLibrary::Load(const std::wstring& file) {
  Reset();
  const std::wstring path = WideFullPath(file);
  if (path.empty()) return false;
  win::Library library(::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  const auto createObject = win::Proc<CreateObjectFunc>(library, "CreateObject");
  if (!createObject) return false;
  library_ = std::move(library);
  createObject_ = createObject;
  return true;
}

HRESULT SevenZipLibrary::Create(const GUID& clsid, const GUID& iid, void** object) const {
  if (!object) return E_POINTER;
  *object = nullptr;
  return createObject_ ? createObject_(&clsid, &iid, object) : E_FAIL;
}

void SevenZipLibrary::Reset() {
  createObject_ = nullptr;
  library_.Reset();
}

}  // namespace tandu
