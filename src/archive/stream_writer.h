// TMyStreamWriter: the library's output stream into a new file on disk, stamped with the
// item's date; or, with a volume size, into numbered volumes (name.001, name.002, ...), the
// first of which may be a self-extracting executable that already exists (name, name.002, ...).
// Owned by the library through its references; the files are closed when the last reference
// goes. No buffering: every Write seeks the volume's handle. System errors are recorded and
// stored into the creator's error cell on destruction.
#pragma once

#include "archive/archive_dates.h"
#include "archive/com_object.h"
#include "archive/sevenzip_interfaces.h"
#include "archive/stream_reader.h"
#include "sysutil/win_handles.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tandu {

class TMyStreamWriter final : public sevenzip::ComObject<sevenzip::IOutStream> {
 public:
  // Creates (replacing) the first file with attributes FAttr and stamps it with szDate: sz
  // itself, or sz.001 with a VolumeSize above 0. With CreateSFX, sz is an existing executable
  // opened for appending and counts toward the first volume. Null when the file cannot be
  // created or dated; the system error is then in *PLastError, which must outlive the writer.
  static win::ComPtr<TMyStreamWriter> Create(int* PLastError, const std::wstring& sz, DateTime szDate, DWORD FAttr,
                                             int32_t VolumeSize = 0, bool CreateSFX = false);

  HRESULT STDMETHODCALLTYPE Write(const void* data, UINT32 size, UINT32* processedSize) override;
  HRESULT STDMETHODCALLTYPE Seek(INT64 offset, UINT32 seekOrigin, UINT64* newPosition) override;
  HRESULT STDMETHODCALLTYPE SetSize(UINT64 newSize) override;

  // The files created or opened so far, in volume order.
  std::vector<std::wstring> VolumeNames() const;

 private:
  TMyStreamWriter(int* PLastError, const std::wstring& sz, DateTime szDate, DWORD FAttr, int32_t VolumeSize,
                  bool CreateSFX);
  ~TMyStreamWriter() override;
  void* FindInterface(REFIID iid) override;
  // Appends an entry to the file table and creates its file. False with MyLastError set.
  bool CreateNextVolume();
  // Volume mode: creates the volumes the bytes [arcPosition, arcPosition + size) fall into and
  // writes them; the bytes written.
  DWORD WriteVolumes(const void* data, UINT32 size);
  void RecordError() { MyLastError = static_cast<int>(::GetLastError()); }

  std::wstring arcName;
  DateTime arcDate;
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
