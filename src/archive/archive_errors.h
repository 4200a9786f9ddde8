// The archive component's error codes and their fixed English messages.
#pragma once

#include <cstdint>
#include <string>

namespace tandu {

enum SevenZipErrorCode : int {
  kErrSuccess = 0,
  kErrFileNotFound = 1,
  kErrDataError = 2,
  kErrCRCError = 3,
  kErrUnsupportedMethod = 4,
  kErrIndexOutOfRange = 5,
  kErrUserCanceled = 6,
  kErrNotSFX = 7,
  kErrSFXModuleNotFound = 8,
  kErrCouldNotCreateSFX = 9,
  kErrNoFilesToAdd = 10,
  kErrCouldNotCreateFile = 11,
  // Refused items and damaged archives.
  kErrUnsafePath = 12,   // the item's path would leave the extraction folder
  kErrInvalidName = 13,  // a reserved device name or a character no file name may hold
  kErrHeadersError = 14,
  kErrUnexpectedEnd = 15,
  kErrDataAfterEnd = 16,
  kErrWrongPassword = 17,
  // Notices: sent through OnMessage, but the operation goes on and ErrCode keeps its value.
  kNoticeLinkSkipped = 18,    // add: a link met in a folder scan is neither stored nor followed
  kNoticeStrayVolume = 19,    // reading: a numbered file beside a volume set is not part of it
  kErrStaleVolume = 20,       // add: a later volume of an earlier set of the name stays behind
  kErrCouldNotReadFile = 21,  // add: a file to be stored cannot be opened or read (LastError)
  kErrNotArchive = 22,        // the file exists but the 7z handler does not open it
  kErrNoSuchItem = 23,        // a selection names no item of the archive
  kErrPasswordNeeded = 24,    // encrypted, and no password was given
};

// Codes 18 and 19: what was left out, not a failure.
inline bool IsNoticeCode(int code) { return code == kNoticeLinkSkipped || code == kNoticeStrayVolume; }

// The message for a code; an empty text for a code outside the table.
std::wstring SevenZipErrorMessage(int code);

// The code for one of the library's operation results (SetOperationResult,
// ReportExtractResult); 0 for OK and for a value the library does not define.
int ErrorCodeForOperationResult(int32_t result);
// The code for the error flags of an opened archive (kpidErrorFlags), the gravest first; 0
// when no flag is set.
int ErrorCodeForErrorFlags(uint32_t flags);

}  // namespace tandu
