#include "i18n/language_source.h"

#include <windows.h>
#include <shlwapi.h>

#include "i18n/own_resources.h"
#include "sysutil/file_paths.h"

namespace tandu {

bool LanguageSourceExists(const std::wstring& path, bool isResource) {
  return isResource ? ResourceExists(path) : FileExists(path);
}

XmlDocument ParseLanguageSource(const std::wstring& path, bool isResource) {
  if (!isResource) return XmlDocument::ParseFile(path, kMaxLanguageFileBytes);
  win::ComPtr<IStream> buffer;
  buffer.Attach(SHCreateMemStream(nullptr, 0));
  if (!buffer || !LoadResourceToStream(path, buffer.Get())) throw XmlError("cannot copy the resource");
  return XmlDocument::Parse(buffer.Get());
}

}  // namespace tandu
