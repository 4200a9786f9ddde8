// TMyStreamReader over numbered volumes: naming, locating the set's last volume, asking for a
// missing volume, and reading across volume boundaries.
#include "archive/archive_errors.h"
#include "archive/seven_zip.h"
#include "archive/sfx_check.h"
#include "archive/stream_reader.h"
#include "archive/wide_paths.h"
#include "sysutil/directory_walk.h"
#include "sysutil/failure_boundary.h"
#include "sysutil/file_paths.h"
#include "sysutil/system_library.h"
#include "sysutil/text_case.h"
#include "sysutil/win_handles.h"

#include <commdlg.h>

#include <algorithm>
#include <cstring>

namespace tandu {

namespace {

// The extension without its dot as a volume number, or -1 when it is not a decimal number or
// lies above kMaxVolumeNumber (a name alone must not make the reader allocate much).
int ExtensionNumber(const std::wstring& path) {
  const std::wstring ext = FileExtension(path);
  if (ext.size() < 2) return -1;
  int value = 0;
  for (size_t i = 1; i < ext.size(); ++i) {
    if (ext[i] < L'0' || ext[i] > L'9') return -1;
    value = value * 10 + (ext[i] - L'0');
    if (value > kMaxVolumeNumber) return -1;
  }
  return value;
}

// The extension is all digits: the name of a numbered volume, whatever its number.
bool HasNumberedExtension(const std::wstring& path) {
  const std::wstring ext = FileExtension(path);
  if (ext.size() < 2) return false;
  for (size_t i = 1; i < ext.size(); ++i)
    if (ext[i] < L'0' || ext[i] > L'9') return false;
  return true;
}

uint32_t Crc32(const unsigned char* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

uint64_t LittleEndian64(const unsigned char* bytes) {
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

// The System folder's common dialogs library, loaded on first use and kept for the life of the
// process: a program that links this component (the setup) does not load it, and the printing
// libraries it pulls in, at every start. Null when it cannot be loaded.
HMODULE CommonDialogs() {
  static const HMODULE library = LoadSystemLibrary(L"comdlg32.dll").Release();
  return library;
}

// A function of that library; null when not available.
template <typename Fn>
Fn CommonDialogFunction(const char* name) {
  return win::Proc<Fn>(CommonDialogs(), name);
}

}  // namespace

std::wstring PaddedVolumeNumber(int number) {
  std::wstring digits = std::to_wstring(number);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), L'0');
  return digits;
}

std::wstring TMyStreamReader::VolumeName(int Index) const {
  if (Index <= 1) return arcName;
  const std::wstring number = L"." + PaddedVolumeNumber(Index);
  if (FSevenZip && FSevenZip->IsSFX()) return arcName + number;
  return WideChangeFileExt(arcName, number);
}

bool TMyStreamReader::NamedAsFirstVolume() const {
  return (FSevenZip && FSevenZip->IsSFX()) || ExtensionNumber(arcName) == 1;
}

std::wstring TMyStreamReader::DerivedLastVolumeName() const {
  // The last of the volumes that follow the first one without a gap.
  const bool sfx = FSevenZip && FSevenZip->IsSFX();
  if (!sfx && ExtensionNumber(arcName) < 0) return {};
  int last = sfx ? 1 : ExtensionNumber(arcName);
  while (last < kMaxVolumeNumber && PathExists(VolumeName(last + 1))) ++last;
  if (sfx && last < 2) return {};
  return last == 1 ? arcName : VolumeName(last);
}

bool TMyStreamReader::ExtendRun() {
  bool grown = false;
  while (Files.size() < static_cast<size_t>(kMaxVolumeNumber)) {
    const std::wstring name = VolumeName(static_cast<int>(Files.size()) + 1);
    win::Handle handle = win::OpenFileHandle(name, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    LARGE_INTEGER size{};
    if (!handle || !::GetFileSizeEx(handle.Get(), &size) || size.QuadPart <= 0) break;
    TFiles& file = Files.emplace_back();
    file.Name = name;
    file.Handle = std::move(handle);
    file.Size = size.QuadPart;
    grown = true;
  }
  return grown;
}

int64_t TMyStreamReader::RunSize() const {
  int64_t total = 0;
  for (const TFiles& file : Files) total += file.Size;
  return total;
}

bool TMyStreamReader::ReadFromRun(int64_t position, unsigned char* data, uint32_t size) const {
  int64_t start = 0;
  for (const TFiles& file : Files) {
    if (size == 0) break;
    if (!file.Handle) return false;
    if (position < start + file.Size) {
      const uint32_t chunk = static_cast<uint32_t>(std::min<int64_t>(size, start + file.Size - position));
      LARGE_INTEGER pos;
      pos.QuadPart = position - start;
      DWORD got = 0;
      if (!::SetFilePointerEx(file.Handle.Get(), pos, nullptr, FILE_BEGIN) ||
          !::ReadFile(file.Handle.Get(), data, chunk, &got, nullptr) || got != chunk)
        return false;
      data += chunk;
      position += chunk;
      size -= chunk;
    }
    start += file.Size;
  }
  return size == 0;
}

std::optional<int64_t> TMyStreamReader::ArchiveEnd() const {
  // The 7z start header: signature (6), version (2), its CRC (4) over next-header offset (8),
  // next-header size (8) and next-header CRC (4). The archive ends where its header ends.
  const int64_t start = (FSevenZip && FSevenZip->IsSFX()) ? FSevenZip->SFXOffset() : 0;
  unsigned char header[32];
  if (!ReadFromRun(start, header, sizeof header)) return std::nullopt;
  if (std::memcmp(header, k7zSignature, sizeof k7zSignature) != 0) return std::nullopt;
  const uint32_t crc = header[8] | (header[9] << 8) | (header[10] << 16) | (static_cast<uint32_t>(header[11]) << 24);
  if (Crc32(header + 12, 20) != crc) return std::nullopt;
  const uint64_t offset = LittleEndian64(header + 12);
  const uint64_t size = LittleEndian64(header + 20);
  constexpr uint64_t kLimit = uint64_t{1} << 62;
  if (offset > kLimit || size > kLimit) return std::nullopt;
  return start + 32 + static_cast<int64_t>(offset + size);
}

bool TMyStreamReader::MeasureVolumeSet() {
  ExtendRun();
  const std::optional<int64_t> end = ArchiveEnd();
  if (end) {
    // Volumes the archive needs beyond a gap are asked for, the run going on after each, when
    // later volumes of the set show that it goes on; without them the archive is cut short,
    // which the library reports.
    while (RunSize() < *end && LaterVolumeBeside()) {
      if (!OpenVolume(static_cast<int>(Files.size()) + 1)) return false;
      ExtendRun();
    }
    // Volumes after the one holding the archive's last byte are not part of it.
    int64_t total = 0;
    size_t needed = 0;
    while (needed < Files.size() && total < *end) total += Files[needed++].Size;
    Files.resize(std::max<size_t>(needed, 1));
  }
  FLastVolume = static_cast<int>(Files.size());
  ReportStrayFiles();
  if (FLastVolume > 1) {
    arcSize = RunSize();
    FMultivolume = true;
  }
  return true;
}

bool TMyStreamReader::LaterVolumeBeside() const {
  const bool sfx = FSevenZip && FSevenZip->IsSFX();
  const std::wstring folder = FolderPart(arcName);
  bool found = false;
  ForEachFound((sfx ? arcName : WideChangeFileExt(arcName, L"")) + L".*", [&](const WIN32_FIND_DATAW& data) {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
        VolumeNumberInSet(folder + data.cFileName) > static_cast<int>(Files.size()))
      found = true;
    return !found;
  });
  return found;
}

void TMyStreamReader::ReportStrayFiles() const {
  if (!FSevenZip) return;
  const bool sfx = FSevenZip->IsSFX();
  const std::wstring pattern = (sfx ? arcName : WideChangeFileExt(arcName, L"")) + L".*";
  const std::wstring folder = FolderPart(arcName);
  std::vector<std::wstring> stray;
  ForEachFound(pattern, [&](const WIN32_FIND_DATAW& data) {
    const std::wstring path = folder + data.cFileName;
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !HasNumberedExtension(path)) return true;
    const std::wstring upper = UpperCase(path);
    for (const TFiles& file : Files)
      if (UpperCase(file.Name) == upper) return true;
    stray.push_back(path);
    return true;
  });
  std::sort(stray.begin(), stray.end());
  for (const std::wstring& path : stray) FSevenZip->ReportNotice(kNoticeStrayVolume, path);
}

int TMyStreamReader::VolumeNumberInSet(const std::wstring& candidate) const {
  const bool sameSet = (FSevenZip && FSevenZip->IsSFX())
                           ? UpperCase(WideChangeFileExt(candidate, L"")) == UpperCase(arcName)
                           : UpperCase(WideChangeFileExt(candidate, FileExtension(arcName))) == UpperCase(arcName);
  const int number = ExtensionNumber(candidate);
  return sameSet && number >= 2 ? number : 0;
}

bool TMyStreamReader::OpenVolume(int Index) {
  if (Index <= 0 || Index > kMaxVolumeNumber) return false;
  const size_t k = static_cast<size_t>(Index) - 1;
  if (k < Files.size() && Files[k].Handle) return true;
  if (Files.size() < static_cast<size_t>(Index)) Files.resize(static_cast<size_t>(Index));
  TFiles& file = Files[k];
  if (file.Name.empty()) file.Name = VolumeName(Index);
  while (!file.Handle) {
    file.Handle = win::OpenFileHandle(file.Name, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (file.Handle) {
      LARGE_INTEGER size{};
      file.Size = ::GetFileSizeEx(file.Handle.Get(), &size) ? size.QuadPart : 0;
      break;
    }
    bool cancel = false;
    if (FOnOpenVolume) {
      FOnOpenVolume(file.Name, file.OnRemovableDrive, cancel);
    } else {
      cancel = !BrowseForFile(L"Select volume", file.Name);
    }
    if (cancel) {
      NoteMissingVolume(Index);
      file.Name.clear();  // built again by a later attempt
      return false;
    }
  }
  if (file.Size > 0) return true;
  NoteMissingVolume(Index);
  return false;
}

void TMyStreamReader::NoteMissingVolume(int Index) {
  if (FMissingVolume.empty()) FMissingVolume = VolumeName(Index);
}

bool TMyStreamReader::OpenLastVolume() {
  std::wstring candidate = DerivedLastVolumeName();
  bool ask = candidate.empty();
  for (;;) {
    if (ask) {
      candidate = arcName;
      if (!BrowseForFile(L"Select last volume", candidate)) return false;
    }
    const int number = VolumeNumberInSet(candidate);
    if (number >= 2) return OpenVolume(number);
    // A derived name that does not qualify would be derived again: the user is asked instead.
    ask = true;
  }
}

bool TMyStreamReader::BrowseForFile(const wchar_t* Title, std::wstring& Name) {
  // Without an owner window (an install worker, a console tool) nobody is there to answer:
  // the request counts as cancelled.
  if (!FSevenZip || !FSevenZip->Handle()) return false;
  return AtGuardedStep(false, [&]() -> bool {
    const std::wstring folder = FolderPart(Name);
    const std::wstring base = WideChangeFileExt(FileNamePart(Name), L"");
    std::wstring filter = base + L"-volumes";
    filter += L'\0';
    filter += base + L".*";
    filter += L'\0';
    wchar_t chosen[MAX_PATH + 1] = {};
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = FSevenZip ? FSevenZip->Handle() : nullptr;
    dialog.lpstrFilter = filter.c_str();  // ends with two NULs: the string's own terminator follows
    dialog.lpstrFile = chosen;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrTitle = Title;
    dialog.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR;
    const auto open = CommonDialogFunction<decltype(&::GetOpenFileNameW)>("GetOpenFileNameW");
    const auto error = CommonDialogFunction<decltype(&::CommDlgExtendedError)>("CommDlgExtendedError");
    if (!open || !error || !open(&dialog) || error() != 0) return false;
    Name = chosen;
    return true;
  });
}

bool TMyStreamReader::SwitchToVolumeMode() {
  if (!OpenLastVolume()) return false;
  FLastVolume = static_cast<int>(Files.size());
  int64_t total = 0;
  for (int k = 1; k <= FLastVolume; ++k) {
    if (!OpenVolume(k)) return false;
    total += Files[static_cast<size_t>(k) - 1].Size;
  }
  arcSize = total;
  FMultivolume = true;
  return true;
}

void TMyStreamReader::CloseVolume(TFiles& file) {
  file.Handle.Reset();
  file.Size = 0;
}

HRESULT TMyStreamReader::ReadVolumes(void* data, UINT32 size, UINT32* processedSize) {
  // Locate the volume holding arcPosition, opening the ones on the way.
  const size_t count = static_cast<size_t>(FLastVolume);
  size_t k = 0;
  int64_t start = 0;
  for (; k < count; ++k) {
    if (!Files[k].Handle && !OpenVolume(static_cast<int>(k) + 1)) return S_FALSE;
    if (arcPosition < start + Files[k].Size) break;
    start += Files[k].Size;
  }
  int64_t offset = arcPosition - start;
  UINT32 done = 0;
  // Beyond the last volume there is nothing to read (the set's end is known).
  while (done < size && k < count) {
    if (done > 0) {
      CloseVolume(Files[k - 1]);
      if (!Files[k].Handle && !OpenVolume(static_cast<int>(k) + 1)) return S_FALSE;
    }
    TFiles& file = Files[k];
    const UINT32 chunk = static_cast<UINT32>(std::min<int64_t>(size - done, file.Size - offset));
    DWORD got = 0;
    LARGE_INTEGER pos;
    pos.QuadPart = offset;
    if (!::SetFilePointerEx(file.Handle.Get(), pos, nullptr, FILE_BEGIN) ||
        !::ReadFile(file.Handle.Get(), static_cast<BYTE*>(data) + done, chunk, &got, nullptr)) {
      MyLastError = ::GetLastError();
      done = 0;
      break;
    }
    done += got;
    if (got < chunk) break;  // the volume is shorter than when it was measured
    ++k;
    offset = 0;
  }
  arcPosition += done;
  if (processedSize) *processedSize = done;
  return MyLastError != 0 ? S_FALSE : S_OK;
}

}  // namespace tandu
