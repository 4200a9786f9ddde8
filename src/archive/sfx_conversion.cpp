// Self-extracting executables: the stub-size rules of SFXCreate and VolumeSize, and the
// conversions from a 7z archive to an executable and back by copying bytes.
#include "archive/archive_errors.h"
#include "archive/seven_zip.h"
#include "archive/sfx_check.h"
#include "archive/wide_paths.h"

#include <memory>

namespace tandu {

namespace {

constexpr DWORD kCopyBlock = 131072;
// The first volume of a split self-extracting archive holds the stub and at least this many
// bytes of the archive.
constexpr int32_t kStubMargin = 7;

// Copies `from` (from its current position) to the end of `to` in blocks until a read comes
// back short; true when the last block was written completely.
bool CopyBlocks(HANDLE from, HANDLE to) {
  std::unique_ptr<BYTE[]> buffer(new BYTE[kCopyBlock]);
  for (;;) {
    DWORD got = 0, written = 0;
    if (!::ReadFile(from, buffer.get(), kCopyBlock, &got, nullptr)) got = 0;
    if (got > 0 && !::WriteFile(to, buffer.get(), got, &written, nullptr)) return false;
    if (written != got) return false;
    if (got < kCopyBlock) return true;
  }
}

}  // namespace

void TSevenZipEx::SetSFXCreate(bool value) {
  FSFXCreate = false;
  if (!value) return;
  const int64_t size = WideFileSize(FSFXModule);
  if (size <= 0) return;  // a missing or empty stub leaves SFXCreate off
  if (FVolumeSize > 0 && FVolumeSize < size + kStubMargin) FVolumeSize = static_cast<int32_t>(size + kStubMargin);
  FSFXOffset = size;
  FSFXCreate = true;
}

void TSevenZipEx::SetVolumeSize(int32_t value) {
  if (FSFXCreate && value > 0 && value < FSFXOffset) {
    FVolumeSize = static_cast<int32_t>(FSFXOffset + kStubMargin);
  } else {
    FVolumeSize = value;
  }
}

bool TSevenZipEx::Convert7ztoSFX(const std::wstring& Fn) {
  const std::wstring target = WideChangeFileExt(Fn, L".exe");
  if (!::CopyFileW(FSFXModule.c_str(), target.c_str(), TRUE)) {
    FLastError = static_cast<int>(::GetLastError());
    ReportError(kErrSFXModuleNotFound, FSevenZipFileName);
    return false;
  }
  win::Handle source = win::OpenFileHandle(Fn, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  win::Handle output = win::OpenFileHandle(target, GENERIC_WRITE, 0, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  if (!source || !output) return false;
  LARGE_INTEGER zero{};
  if (!::SetFilePointerEx(output.Get(), zero, nullptr, FILE_END)) return false;
  return CopyBlocks(source.Get(), output.Get());
}

bool TSevenZipEx::ConvertSFXto7z(const std::wstring& Fn) {
  const std::wstring target = WideChangeFileExt(Fn, L".7z");
  win::Handle source = win::OpenFileHandle(Fn, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  if (!source) return false;
  LARGE_INTEGER offset;
  offset.QuadPart = FSFXOffset;
  if (!::SetFilePointerEx(source.Get(), offset, nullptr, FILE_BEGIN)) return false;
  win::Handle output = win::OpenFileHandle(target, GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
  if (!output) return false;
  if (!CopyBlocks(source.Get(), output.Get())) return false;
  // A signed executable's certificate table stays behind.
  const std::optional<int64_t> end = SignedArchiveEnd(Fn, FSFXOffset);
  if (!end) return true;
  LARGE_INTEGER archiveSize;
  archiveSize.QuadPart = *end - FSFXOffset;
  return ::SetFilePointerEx(output.Get(), archiveSize, nullptr, FILE_BEGIN) && ::SetEndOfFile(output.Get());
}

}  // namespace tandu
