#include "archive/open_archive.h"

#include "archive/archive_errors.h"
#include "archive/item_properties.h"
#include "archive/wide_paths.h"
#include "sysutil/file_paths.h"

#include <optional>

namespace tandu {

using namespace sevenzip;

TSevenZipEx::OpenArchive::OpenArchive(TSevenZipEx& owner, bool withCallback) : owner_(owner) {
  if (!owner.inA) return;
  reader_ = win::ComPtr<TMyStreamReader>(new TMyStreamReader(&owner, owner.FSevenZipFileName, true));
  owner.inA->Close();
  if (withCallback) callback_ = win::ComPtr<TMyArchiveOpenCallback>(new TMyArchiveOpenCallback(owner));
  result_ = owner.inA->Open(reader_.Get(), nullptr, callback_.Get());
}

TSevenZipEx::OpenArchive::~OpenArchive() {
  if (owner_.inA) owner_.inA->Close();
}

int TSevenZipEx::OpenArchive::OpenFailureCode() const {
  if (reader_ && !reader_->MissingVolume().empty()) return kErrFileNotFound;
  if (callback_ && callback_->PasswordAsked()) return owner_.FPassword.empty() ? kErrPasswordNeeded : kErrWrongPassword;
  if (!owner_.inA) return kErrFileNotFound;
  const uint32_t flags = static_cast<uint32_t>(ArchiveNumber(owner_.inA.Get(), kpidErrorFlags).value_or(0));
  if (flags & kErrorFlagUnexpectedEnd) return kErrUnexpectedEnd;
  if (flags & kErrorFlagHeadersError) return kErrHeadersError;
  // Something of the name that the handler does not take (another format, a folder, a later
  // volume named alone) is no 7z archive; only a missing name is not found.
  return PathExists(owner_.FSevenZipFileName) ? kErrNotArchive : kErrFileNotFound;
}

const std::wstring& TSevenZipEx::OpenArchive::OpenFailureFile() const {
  return reader_ && !reader_->MissingVolume().empty() ? reader_->MissingVolume() : owner_.FSevenZipFileName;
}

int TSevenZipEx::OpenArchive::DamageCode() const {
  IInArchive* archive = owner_.inA.Get();
  const uint32_t flags = static_cast<uint32_t>(ArchiveNumber(archive, kpidErrorFlags).value_or(0));
  if (const int code = ErrorCodeForErrorFlags(flags)) return code;
  // The handler reports trailing bytes only through its size: the archive must end where the
  // file ends (positions are absolute, from the self-extracting offset on).
  const std::optional<uint64_t> size = ArchiveNumber(archive, kpidPhySize);
  UINT64 streamSize = 0;
  if (size && reader_->GetSize(&streamSize) == S_OK) {
    const uint64_t start = ArchiveNumber(archive, kpidOffset).value_or(owner_.FIsSFX ? owner_.FSFXOffset : 0);
    if (start + *size < streamSize) return kErrDataAfterEnd;
  }
  return 0;
}

}  // namespace tandu
