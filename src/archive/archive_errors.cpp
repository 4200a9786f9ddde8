/*
 * Turns the library's two kinds of failure report, a single result per item or block and a set of
 * flag bits, into the component's own codes, whose texts come from one table. In both mappings 0
 * means nothing to report.
 */
#include "archive/archive_errors.h"

#include "archive/sevenzip_interfaces.h"

#include <iterator>

namespace tandu {

std::wstring SevenZipErrorMessage(int code) {
  // The position is the code, so the order is fixed and a new text goes at the end: 12 is the
  // unsafe path, 13 the invalid name.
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
      L"Link skipped, not followed",
      L"Not part of the volume set, ignored",
      L"Could not remove a volume of an earlier set",
      L"Could not read file",
      L"Not a 7z archive",
      L"No such item",
      L"Encrypted: a password is needed",
  };
  if (code < 0 || code >= static_cast<int>(std::size(kMessages))) return {};
  return kMessages[code];
}

int ErrorCodeForOperationResult(int32_t result) {
  using namespace sevenzip;
  switch (result) {
    case kOpUnsupportedMethod: return kErrUnsupportedMethod;
    case kOpDataError: return kErrDataError;
    case kOpCRCError: return kErrCRCError;
    // Results added by later versions of the library.
    case kOpUnexpectedEnd: return kErrUnexpectedEnd;
    case kOpDataAfterEnd: return kErrDataAfterEnd;
    case kOpHeadersError: return kErrHeadersError;
    case kOpWrongPassword: return kErrWrongPassword;
    // EndItem turns a data error on an encrypted item into a password error, so these two results
    // can end up as one.
    case kOpUnavailable:
    case kOpIsNotArc: return kErrDataError;
    default: return 0;
  }
}

int ErrorCodeForErrorFlags(uint32_t flags) {
  using namespace sevenzip;
  // Several bits can be set at once and the first match wins: header and CRC bits together give
  // kErrHeadersError.
  if (flags & kErrorFlagEncryptedHeadersError) return kErrWrongPassword;
  if (flags & (kErrorFlagHeadersError | kErrorFlagUnavailableStart | kErrorFlagUnconfirmedStart))
    return kErrHeadersError;
  if (flags & kErrorFlagUnexpectedEnd) return kErrUnexpectedEnd;
  if (flags & kErrorFlagDataAfterEnd) return kErrDataAfterEnd;
  if (flags & (kErrorFlagUnsupportedMethod | kErrorFlagUnsupportedFeature)) return kErrUnsupportedMethod;
  if (flags & kErrorFlagCrcError) return kErrCRCError;
  if (flags & kErrorFlagDataError) return kErrDataError;
  // A bit that no test above knows still counts as a failure.
  return flags != 0 ? kErrHeadersError : 0;
}

}  // namespace tandu
