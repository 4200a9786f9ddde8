/*
 * Sends a language source's existence test and parsing to either the executable's resources or the
 * disk.
 */
#include "i18n/language_source.h"

#include <windows.h>
#include <shlwapi.h>

#include "i18n/own_resources.h"
#include "sysutil/file_paths.h"

namespace tandu {

bool LanguageSourceExists(const std::wstring& APath, bool AIsResource) {
  return AIsResource ? ResourceExists(APath) : FileExists(APath);
}

XmlDocument ParseLanguageSource(const std::wstring& APath, bool AIsResource) {
  if (!AIsResource) return XmlDocument::ParseFile(APath, kMaxLanguageFileBytes);
  win::ComPtr<IStream> buffer;
  buffer.Reset(SHCreateMemStream(nullptr, 0));
  // A failed allocation, a missing resource and an incomplete copy all end in the same XmlError,
  // so callers handle one exception type.
  if (!buffer || !LoadResourceToStream(APath, buffer.Get())) throw XmlError("cannot copy the resource");
  return XmlDocument::Parse(buffer.Get());
}

}  // namespace tandu
