#include "archive/archive_errors.h"

#include <iterator>

namespace tandu {

std::wstring SevenZipErrorMessage(int code) {
  static const wchar_t* const kMessages[] = {
      L"Success",
      L"File not found",
      L"Data Error",
      L"CRC Error",
      L"Unsupported Method",
      L"Index out of Range",
      L"User canceled operation",
      L"File is not an 7z SFX archive",
      L"SFXModule error ( Not found )",
      L"Could not create SFX",
      L"No files to add",
      L"Could not create file",
      L"Unsafe path refused",
      L"Reserved or invalid file name",
      L"Headers Error",
      L"Unexpected end of archive",
      L"Data after the end of archive",
      L"Wrong password",
  };
  if (code < 0 || code >= static_cast<int>(std::size(kMessages))) return {};
  return kMessages[code];
}

}  // namespace tandu
