// The archive component's error codes and their fixed English messages.
#pragma once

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
  kErrUnsafePath = 12,       // the item's path would leave the extraction folder
  kErrInvalidName = 13,      // a reserved device name or a character no file name may hold
  kErrHeadersError = 14,
  kErrUnexpectedEnd = 15,
  kErrDataAfterEnd = 16,
  kErrWrongPassword = 17,
};

// The message for a code; an empty text for a code outside the table.
std::wstring SevenZipErrorMessage(int code);

}  // namespace tandu
