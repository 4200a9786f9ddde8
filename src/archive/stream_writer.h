// TMyStreamWriter: the library's output stream into a new file on disk, stamped with the
// item's date. Owned by the library through its references; the file is closed when the
// last reference goes. No buffering: every Write seeks the handle to the stream position.
// System errors are recorded and stored into the creator's error cell on destruction.
#pragma once

#include "archive/archive_dates.h"
#include "archive/com_object.h"
#include "archive/sevenzip_interfaces.h"
#include "archive/stream_reader.h"
#include "sysutil/win_handles.h"

#include <cstdint>
#include <string>

namespace tandu {

class TMyStreamWriter final : public sevenzip::ComObject<sevenzip::IOutStream> {
 public:
  // Creates (replacing) the file sz with attributes FAttr and stamps it with szDate.
  // Null when the file cannot be created or dated; the system error is then in *PLastError.
  // PLastError must outlive the writer. Only single files for now: VolumeSize 0, no SFX.
  static win::ComPtr<TMyStreamWriter> Create(int* PLastError, const std::wstring& sz, TDateTime szDate, DWORD FAttr,
                                             int32_t VolumeSize = 0, bool CreateSFX = false);

  HRESULT STDMETHODCALLTYPE Write(const void* data, UINT32 size, UINT32* processedSize) override;
  HRESULT STDMETHODCALLTYPE Seek(INT64 offset, UINT32 seekOrigin, UINT64* newPosition) override;
  HRESULT STDMETHODCALLTYPE SetSize(UINT64 newSize) override;

 private:
  TMyStreamWriter(int* PLastError, const std::wstring& sz, TDateTime szDate, DWORD FAttr, int32_t VolumeSize,
                  bool CreateSFX);
  ~TMyStreamWriter() override;
  void* FindInterface(REFIID iid) override;
  // Appends an entry to the file table and creates its file. False with MyLastError set.
  bool CreateNextVolume();
  void RecordError() { MyLastError = static_cast<int>(::GetLastError()); }

  std::wstring arcName;
  TDateTime arcDate;
  DWORD arcAttr;
  bool arcCreateSFX;
  uint32_t arcVolumeSize;
  int64_t arcPosition = 0;
  int64_t arcSize = 0;
  int* FPLastError;
  int MyLastError = 0;
  TArrayOfFiles Files;
};

}  // namespace tandu
