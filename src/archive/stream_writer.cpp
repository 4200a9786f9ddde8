#include "archive/stream_writer.h"

#include <algorithm>

namespace tandu {

using namespace sevenzip;

TMyStreamWriter::TMyStreamWriter(int* PLastError, const std::wstring& sz, DateTime szDate, DWORD FAttr,
                                 int32_t VolumeSize, bool CreateSFX)
    : arcName(sz),
      arcDate(szDate),
      arcAttr(FAttr),
      arcCreateSFX(CreateSFX),
      arcVolumeSize(VolumeSize > 0 ? static_cast<uint32_t>(VolumeSize) : 0),
      FPLastError(PLastError) {}

TMyStreamWriter::~TMyStreamWriter() {
  // Stamped again at the end: on some systems (Wine) every write moves the time on.
  for (TFiles& file : Files)
    if (file.Handle) SetFileDate(file.Handle.Get(), arcDate);
  // Stored on failure only: after a clean run the cell keeps whatever value the creator had put
  // there.
  if (MyLastError != 0 && FPLastError) *FPLastError = MyLastError;
}

win::ComPtr<TMyStreamWriter> TMyStreamWriter::Create(int* PLastError, const std::wstring& sz, DateTime szDate,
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

std::vector<std::wstring> TMyStreamWriter::VolumeNames() const {
  std::vector<std::wstring> names;
  for (const TFiles& file : Files) names.push_back(file.Name);
  return names;
}

bool TMyStreamWriter::CreateNextVolume() {
  const size_t n = Files.size();
  // The entry joins the table before its file is opened and stays there if the open fails, which
  // is why the destructor tests the handle.
  TFiles& file = Files.emplace_back();
  file.Name = arcVolumeSize != 0 ? arcName + L"." + PaddedVolumeNumber(static_cast<int>(n) + 1) : arcName;
  if (arcCreateSFX && n == 0) {
    // The executable copied there by the caller: the archive follows its code.
    file.Name = arcName;
    file.Handle = win::OpenFileHandle(arcName, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING, arcAttr);
    LARGE_INTEGER size{};
    // Starting both values at the stub's length makes the first Write land right behind the
    // executable code, and makes seeks from the end count the stub too.
    if (file.Handle && ::GetFileSizeEx(file.Handle.Get(), &size)) arcPosition = arcSize = size.QuadPart;
  } else {
    file.Handle = win::OpenFileHandle(file.Name, GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS, arcAttr);
  }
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
  DWORD done = 0;
  if (arcVolumeSize != 0) {
    done = WriteVolumes(data, size);
  } else {
    TFiles& file = Files.front();
    LARGE_INTEGER pos;
    pos.QuadPart = arcPosition;
    // Seek never touches the handle, so the file pointer has to be set from arcPosition before the
    // data goes out.
    if (!::SetFilePointerEx(file.Handle.Get(), pos, nullptr, FILE_BEGIN) ||
        !::WriteFile(file.Handle.Get(), data, size, &done, nullptr)) {
      RecordError();
      done = 0;
    }
  }
  arcPosition += done;
  // Rewriting bytes near the start after a seek back must not shrink the recorded size, hence the
  // maximum.
  arcSize = std::max(arcSize, arcPosition);
  if (processedSize) *processedSize = done;
  return MyLastError != 0 ? S_FALSE : S_OK;
}

DWORD TMyStreamWriter::WriteVolumes(const void* data, UINT32 size) {
  if (size == 0) return 0;
  const int64_t volumeSize = arcVolumeSize;
  // A volume is made when the first byte goes into it, so a write that ends exactly on a
  // boundary leaves no empty volume behind (readers take an empty volume for a missing one).
  const size_t lastNeeded = static_cast<size_t>((arcPosition + size - 1) / volumeSize);
  // With volumes of 100 bytes, 50 bytes at position 150 end at 199, so index 1 is the last needed;
  // 51 bytes would need index 2. The loop also fills in volumes a forward seek skipped, keeping
  // table index and volume number in step.
  while (Files.size() <= lastNeeded)
    if (!CreateNextVolume()) return 0;
  size_t k = static_cast<size_t>(arcPosition / volumeSize);
  int64_t offset = arcPosition % volumeSize;
  DWORD done = 0;
  while (done < size) {
    // For 120 bytes at position 150 with volumes of 100, the first chunk is 50 bytes at offset 50
    // of index 1, the second 70 bytes at offset 0 of index 2.
    const DWORD chunk = static_cast<DWORD>(std::min<int64_t>(size - done, volumeSize - offset));
    DWORD written = 0;
    LARGE_INTEGER pos;
    pos.QuadPart = offset;
    if (!::SetFilePointerEx(Files[k].Handle.Get(), pos, nullptr, FILE_BEGIN) ||
        !::WriteFile(Files[k].Handle.Get(), static_cast<const BYTE*>(data) + done, chunk, &written, nullptr)) {
      RecordError();
      return 0;
    }
    done += written;
    ++k;
    offset = 0;
  }
  return done;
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
