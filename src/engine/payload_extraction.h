// Bringing payload data to disk: a resource of the own executable, or one item of the payload
// archive through 7-Zip's library.
#pragma once

#include <string>

#include "archive/seven_zip.h"

namespace tandu {

// Codes of ExtractArchiveFile.
enum : int {
  kExtractOK = 0,           // the item was extracted
  kExtractNoLibrary = 4,    // the library file was missing and could not be written
  kExtractIncomplete = 6,   // the extraction did not report the requested number of items
  kExtractNoSuchItem = 7,   // the archive has no item of that name
  kExtractException = 8,    // library not loadable, archive not openable, write error
};

// Writes the own executable's RCDATA resource AResName to AFileName (created or replaced).
// True when the file exists afterwards.
bool ExtractResourceToFile(const std::wstring& AResName, const std::wstring& AFileName);

// Extracts the item AItemName (case-insensitive; "" extracts everything) of AArchiveFile into
// AExtractDir, as ANewName (a relative path) when given and different from AItemName. The
// library is ALibDir + "7zxa.dll", written from the resource ALibResName unless a file with
// exactly those bytes is there already. Answers one of the codes above; never raises.
int ExtractArchiveFile(const std::wstring& AArchiveFile, const std::wstring& ALibDir, const std::wstring& AExtractDir,
                       const T7zPreProgressEvent& AOnPreProgress, const T7zProgressEvent& AOnProgress,
                       const std::wstring& ALibResName, const std::wstring& ANewName, const std::wstring& AItemName);

}  // namespace tandu
