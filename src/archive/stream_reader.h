// TMyStreamReader: the library's input stream over a file on disk. Handed to the library,
// which owns it through its references (com_object.h). No buffering: every Read seeks the
// handle to the stream position. A read error is recorded and reaches the owner's LastError
// when the stream is destroyed.
#pragma once

#include "archive/com_object.h"
#include "archive/sevenzip_interfaces.h"
#include "sysutil/win_handles.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tandu {

class TSevenZipEx;

// One file of the volume table (a single-file stream has exactly one).
struct TFiles {
  std::wstring Name;
  win::Handle Handle;  // invalid: the volume is not open
  int64_t Size = 0;
  bool OnRemovableDrive = false;
};
using TArrayOfFiles = std::vector<TFiles>;

class TMyStreamReader final : public sevenzip::ComObject<sevenzip::IInStream, sevenzip::IStreamGetSize> {
 public:
  // Opens sz for shared reading. With an owner whose IsSFX is set, positions are absolute
  // file offsets starting at the owner's SFXOffset. Owner may be null; it must outlive the
  // stream. An unopenable file gives a stream whose reads fail.
  TMyStreamReader(TSevenZipEx* Owner, const std::wstring& sz, bool asArchive);

  HRESULT STDMETHODCALLTYPE Read(void* data, UINT32 size, UINT32* processedSize) override;
  HRESULT STDMETHODCALLTYPE Seek(INT64 offset, UINT32 seekOrigin, UINT64* newPosition) override;
  HRESULT STDMETHODCALLTYPE GetSize(UINT64* size) override;

 private:
  ~TMyStreamReader() override;
  void* FindInterface(REFIID iid) override;

  TSevenZipEx* FSevenZip;
  std::wstring arcName;
  int64_t arcPosition = 0;
  int64_t arcSize = 0;  // 0: unknown
  TArrayOfFiles Files;
  bool FArchive;
  DWORD MyLastError = 0;
  bool FMultivolume = false;
};

}  // namespace tandu
