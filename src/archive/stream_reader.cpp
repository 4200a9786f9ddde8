#include "archive/stream_reader.h"

#include "archive/archive_errors.h"
#include "archive/seven_zip.h"
#include "archive/sfx_check.h"
#include "archive/wide_paths.h"

namespace tandu {

using namespace sevenzip;

HRESULT ReportUnreadableFile(TSevenZipEx* owner, const std::wstring& name, DWORD error) {
  if (owner) {
    owner->SetLastError(static_cast<int>(error));
    owner->ReportError(kErrCouldNotReadFile, name);
  }
  return error != 0 ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

TMyStreamReader::TMyStreamReader(TSevenZipEx* Owner, const std::wstring& sz, bool asArchive)
    : FSevenZip(Owner), arcName(sz), FArchive(asArchive) {
  // Only an archive starts at the offset of a self-extracting file; a file being added is read
  // from its start whatever the component read before.
  int64_t signedEnd = -1;
  if (asArchive && Owner && Owner->IsSFX()) {
    arcPosition = Owner->SFXOffset();
    // A signed self-extracting file: its certificate table is no part of the archive.
    signedEnd = SignedArchiveEnd(sz, arcPosition).value_or(-1);
  }
  if (Owner) FOnOpenVolume = Owner->OnOpenVolume;
  TFiles& first = Files.emplace_back();
  first.Name = sz;
  first.Handle = win::OpenFileHandle(sz, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  if (!first.Handle) FOpenError = ::GetLastError();
  LARGE_INTEGER size{};
  if (first.Handle && ::GetFileSizeEx(first.Handle.Get(), &size)) first.Size = size.QuadPart;
  if (signedEnd >= 0 && signedEnd < first.Size) first.Size = signedEnd;
  first.OnRemovableDrive = IsRemovablePath(sz);
  // The library's 7z handler opens nothing while the size is unknown, so an archive reports
  // its file's real size as well (a self-extracting file included: positions are absolute),
  // and a volume set the size of the whole set.
  arcSize = first.Size;
  if (FArchive && first.Handle && first.Size > 0 && NamedAsFirstVolume() && !MeasureVolumeSet()) FSetBroken = true;
}

TMyStreamReader::~TMyStreamReader() {
  if (MyLastError != 0 && FSevenZip) FSevenZip->SetLastError(static_cast<int>(MyLastError));
}

void* TMyStreamReader::FindInterface(REFIID iid) {
  if (iid == IID_IUnknown || iid == IID_ISequentialInStream || iid == IID_IInStream)
    return static_cast<IInStream*>(this);
  if (iid == IID_IStreamGetSize) return static_cast<IStreamGetSize*>(this);
  return nullptr;
}

HRESULT TMyStreamReader::Read(void* data, UINT32 size, UINT32* processedSize) {
  if (processedSize) *processedSize = 0;
  if (FSetBroken) return S_FALSE;
  if (!FMultivolume && !FVolumesSought && FArchive && Files.size() == 1 && arcPosition + size > Files.front().Size) {
    // A read beyond the single file's end: the archive may go on in further volumes. When
    // none is found (a damaged single archive), the read delivers what the file holds.
    FVolumesSought = true;
    const int64_t fileSize = arcSize;
    arcSize = arcPosition + size;
    if (!SwitchToVolumeMode()) arcSize = fileSize;
  }
  return FMultivolume ? ReadVolumes(data, size, processedSize) : ReadSingle(data, size, processedSize);
}

HRESULT TMyStreamReader::ReadSingle(void* data, UINT32 size, UINT32* processedSize) {
  TFiles& file = Files.front();
  // Never past the file's size (a signed file's archive ends before its certificate table).
  if (FArchive && arcPosition + size > file.Size) size = arcPosition < file.Size ? UINT32(file.Size - arcPosition) : 0;
  DWORD done = 0;
  LARGE_INTEGER pos;
  pos.QuadPart = arcPosition;
  if (!::SetFilePointerEx(file.Handle.Get(), pos, nullptr, FILE_BEGIN) ||
      !::ReadFile(file.Handle.Get(), data, size, &done, nullptr)) {
    MyLastError = ::GetLastError();
    // Stored short, a file being added would make an archive that tests clean.
    if (!FArchive) return ReportUnreadableFile(FSevenZip, arcName, MyLastError);
    done = 0;
  }
  arcPosition += done;
  if (processedSize) *processedSize = done;
  return S_OK;
}

HRESULT TMyStreamReader::Seek(INT64 offset, UINT32 seekOrigin, UINT64* newPosition) {
  switch (seekOrigin) {
    case kSeekSet: arcPosition = offset; break;
    case kSeekCur: arcPosition += offset; break;
    case kSeekEnd:
      if (arcSize <= 0) return S_FALSE;
      arcPosition = arcSize + offset;
      break;
    default: return STG_E_INVALIDFUNCTION;
  }
  if (newPosition) *newPosition = static_cast<UINT64>(arcPosition);
  return S_OK;
}

HRESULT TMyStreamReader::GetSize(UINT64* size) {
  if (arcSize <= 0) return S_FALSE;
  if (size) *size = static_cast<UINT64>(arcSize);
  return S_OK;
}

}  // namespace tandu
