// TSevenZipEx::OpenArchive: the component's archive opened on its reading handler for one
// operation (list, extract, find, update), closed again, with its stream released, when the
// object ends. Private to the component's sources.
#pragma once

#include "archive/archive_callbacks.h"
#include "archive/seven_zip.h"
#include "archive/stream_reader.h"

namespace tandu {

// The archive open for one operation, closed again when it ends.
class TSevenZipEx::OpenArchive {
 public:
  OpenArchive(TSevenZipEx& owner, bool withCallback);
  ~OpenArchive();
  OpenArchive(const OpenArchive&) = delete;
  OpenArchive& operator=(const OpenArchive&) = delete;

  bool Opened() const { return result_ == S_OK; }
  // The code for an archive that did not open: the password was asked for and did not fit
  // (or none was given); the library found the archive cut short or its headers damaged; the
  // file is missing; or it is no 7z archive.
  int OpenFailureCode() const;
  // The file an archive that did not open is reported with: the volume of its set that is
  // missing, else the archive.
  const std::wstring& OpenFailureFile() const;
  // For an open archive: the code of the damage the library found while opening (its error
  // flags, or bytes after the archive's end), or 0.
  int DamageCode() const;

 private:
  TSevenZipEx& owner_;
  win::ComPtr<TMyStreamReader> reader_;
  win::ComPtr<TMyArchiveOpenCallback> callback_;
  HRESULT result_ = E_FAIL;
};

}  // namespace tandu
