// Bringing payload data to disk: a resource of the own executable, or one item of the payload
// archive through 7-Zip's library.
#pragma once

#include <string>

#include "archive/seven_zip.h"
#include "sysutil/win_handles.h"

namespace tandu {

// Codes of ExtractArchiveFile.
enum : int {
  kExtractOK = 0,          // the item was extracted
  kExtractNoLibrary = 4,   // the library file was missing and could not be written
  kExtractIncomplete = 6,  // the extraction did not report the requested number of items
  kExtractNoSuchItem = 7,  // the archive has no item of that name
  kExtractException = 8,   // library not loadable, archive not openable, write error
};

// The temporary name beside `fileName` under which its new content is written until complete.
std::wstring PartName(const std::wstring& fileName);

// Writes the own executable's RCDATA resource AResName to AFileName (created or replaced). The
// bytes go to a temporary name beside it first and replace AFileName only when every byte was
// written; false (and nothing new at AFileName) otherwise.
bool ExtractResourceToFile(const std::wstring& AResName, const std::wstring& AFileName);

// Makes `libFile` hold exactly the bytes of the resource `libResName`: a file already there is
// used only when it is byte for byte that library, anything else is replaced before it could
// be loaded. The file is read, written and renamed through its folder's handle
// (OpenWorkFolder), never through a link. The bytes are compared through `held`, which then
// holds the file so that nobody can write, rename or delete it: load it while `held` is open and
// the library loaded is the one compared. False, and `held` untouched, when that cannot be done
// (no such resource included, a link at `libFile`).
bool ProvideLibrary(const std::wstring& libFile, const std::wstring& libResName, win::Handle& held);

// Extracts the item AItemName (case-insensitive; "" extracts everything) of AArchiveFile into
// AExtractDir, as ANewName (a relative path) when given and different from AItemName. A single
// item is written under a temporary name beside its target and renamed only when complete. The
// library is ALibDir + "7zxa.dll", written from the resource ALibResName unless a file with
// exactly those bytes is there already. Answers one of the codes above; never raises.
int ExtractArchiveFile(const std::wstring& AArchiveFile, const std::wstring& ALibDir, const std::wstring& AExtractDir,
                       const T7zPreProgressEvent& AOnPreProgress, const T7zProgressEvent& AOnProgress,
                       const std::wstring& ALibResName, const std::wstring& ANewName, const std::wstring& AItemName);

}  // namespace tandu
