#include "archive/stream_writer.h"

#include <algorithm>

namespace tandu {

using namespace sevenzip;

TMyStreamWriter::TMyStreamWriter(int* PLastError, const std::wstring& sz, TDateTime szDate, DWORD FAttr,
                                 int32_t VolumeSize, bool CreateSFX)
    : arcName(sz),
      arcDate(szDate),
      arcAttr(FAttr),
      arcCreateSFX(CreateSFX),
      arcVolumeSize(static_cast<uint32_t>(VolumeSize)),
      FPLastError(PLastError) {}

TMyStreamWriter::~TMyStreamWriter() {
  // Stamped again at the end: on some systems (Wine) every write moves the time on.
  for (TFiles& file : Files)
    if (file.Handle) SetFileDate(file.Handle.Get(), arcDate);
  if (MyLastError != 0 && FPLastError) *FPLastError = MyLastError;
}

win::ComPtr<TMyStreamWriter> TMyStreamWriter::Create(int* PLastError, const std::wstring& sz, TDateTime szDate,
                                                     DWORD FAttr, int32_t VolumeSize, bool CreateSFX) {
  win::ComPtr<TMyStreamWriter> writer(new TMyStreamWriter(PLastError, sz, szDate, FAttr, VolumeSize, CreateSFX));
  if (!writer->CreateNextVolume()) return {};  // the release stores the error into *PLastError
  return writer;
}

void* TMyStreamWriter::FindInterface(REFIID iid) {
  if (iid == IID_IUnknown || iid == IID_ISequentialOutStream || iid == IID_IOutStream)
    return static_cast<IOutStream*>(this);
  return nullptr;
}

bool TMyStreamWriter::CreateNextVolume() {
  TFiles& file = Files.emplace_back();
  file.Name = arcName;
  file.Handle.Attach(::CreateFileW(arcName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   arcAttr, nullptr));
  if (!file.Handle) {
    RecordError();
    return false;
  }
  if (!SetFileDate(file.Handle.Get(), arcDate)) {
    RecordError();
    return false;
  }
  return true;
}

HRESULT TMyStreamWriter::Write(const void* data, UINT32 size, UINT32* processedSize) {
  TFiles& file = Files.front();
  DWORD done = 0;
  LARGE_INTEGER pos;
  pos.QuadPart = arcPosition;
  if (!::SetFilePointerEx(file.Handle.Get(), pos, nullptr, FILE_BEGIN) ||
      !::WriteFile(file.Handle.Get(), data, size, &done, nullptr)) {
    RecordError();
    done = 0;
  }
  arcPosition += done;
  arcSize = std::max(arcSize, arcPosition);
  if (processedSize) *processedSize = done;
  return MyLastError != 0 ? S_FALSE : S_OK;
}

HRESULT TMyStreamWriter::Seek(INT64 offset, UINT32 seekOrigin, UINT64* newPosition) {
  switch (seekOrigin) {
    case kSeekSet: arcPosition = offset; break;
    case kSeekCur: arcPosition += offset; break;
    case kSeekEnd: arcPosition = arcSize + offset; break;
    default: return STG_E_INVALIDFUNCTION;
  }
  arcSize = std::max(arcSize, arcPosition);
  if (newPosition) *newPosition = static_cast<UINT64>(arcPosition);
  return S_OK;
}

HRESULT TMyStreamWriter::SetSize(UINT64) { return S_FALSE; }

}  // namespace tandu
