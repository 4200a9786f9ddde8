#include "engine/payload_extraction.h"

#include <windows.h>

#include <cstring>
#include <string_view>

#include "sysutil/failure_boundary.h"
#include "sysutil/held_folder.h"
#include "sysutil/resource_bytes.h"
#include "sysutil/system_paths.h"
#include "sysutil/win_handles.h"

namespace tandu {

std::wstring PartName(const std::wstring& AFileName) { return AFileName + L".new~"; }

namespace {

bool WriteBytes(HANDLE AFile, std::string_view ABytes) {
  size_t offset = 0;
  while (offset < ABytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(ABytes.size() - offset, 1u << 24));
    DWORD written = 0;
    if (!WriteFile(AFile, ABytes.data() + offset, chunk, &written, nullptr) || written == 0) return false;
    offset += written;
  }
  return true;
}

// Every byte written under the temporary name, then renamed over AFileName; on any failure the
// temporary file is removed and AFileName is left as it was.
bool WriteWholeFile(const std::wstring& AFileName, std::string_view ABytes) {
  const std::wstring part = PartName(AFileName);
  bool written = false;
  {
    win::Handle file = win::OpenFileHandle(part, GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
    if (!file) return false;
    written = WriteBytes(file.Get(), ABytes);
  }
  if (written) {
    SetFileAttributesW(AFileName.c_str(), FILE_ATTRIBUTE_NORMAL);
    written = MoveFileExW(part.c_str(), AFileName.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
  }
  if (!written) DeleteFileW(part.c_str());
  return written;
}

// True when the open file holds exactly these bytes (read from its start).
bool FileHoldsBytes(const win::Handle& file, std::string_view ABytes) {
  LARGE_INTEGER size{};
  const LARGE_INTEGER start{};
  if (!file || !GetFileSizeEx(file.Get(), &size) || static_cast<uint64_t>(size.QuadPart) != ABytes.size() ||
      !SetFilePointerEx(file.Get(), start, nullptr, FILE_BEGIN)) {
    return false;
  }
  std::string buffer(1 << 16, '\0');
  size_t offset = 0;
  while (offset < ABytes.size()) {
    DWORD got = 0;
    if (!ReadFile(file.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) || got == 0) {
      return false;
    }
    if (std::memcmp(buffer.data(), ABytes.data() + offset, got) != 0) return false;
    offset += got;
  }
  return true;
}

}  // namespace

bool ProvideLibrary(const std::wstring& ALibFile, const std::wstring& ALibResName, win::Handle& ALocked) {
  const std::string_view library = OwnResourceBytes(ALibResName);
  if (library.empty()) return false;  // nothing to compare with: never load an unknown file
  // Compared only through a handle that keeps everyone from changing the file afterwards.
  win::Handle locked;
  if (!FileExists(ALibFile) || OpenFileLocked(ALibFile, locked) != ERROR_SUCCESS || !FileHoldsBytes(locked, library)) {
    locked.Reset();
    if (!WriteWholeFile(ALibFile, library) || OpenFileLocked(ALibFile, locked) != ERROR_SUCCESS ||
        !FileHoldsBytes(locked, library)) {
      return false;
    }
  }
  ALocked = std::move(locked);
  return true;
}

bool ExtractResourceToFile(const std::wstring& AResName, const std::wstring& AFileName) {
  return AtGuardedStep(false, [&]() -> bool {
    const std::string_view bytes = OwnResourceBytes(AResName);
    return bytes.data() != nullptr && WriteWholeFile(AFileName, bytes);
  });
}

int ExtractArchiveFile(const std::wstring& AArchiveFile, const std::wstring& ALibDir, const std::wstring& AExtractDir,
                       const T7zPreProgressEvent& AOnPreProgress, const T7zProgressEvent& AOnProgress,
                       const std::wstring& ALibResName, const std::wstring& ANewName, const std::wstring& AItemName) {
  return AtGuardedStep(kExtractException, [&]() -> int {
    const std::wstring libFile = IncludeTrailingDelimiter(ALibDir) + L"7zxa.dll";
    win::Handle libraryLock;  // held until the library is unloaded with the archive below
    if (!ProvideLibrary(libFile, ALibResName, libraryLock)) return kExtractNoLibrary;

    TSevenZipEx archive(libFile);
    if (AOnPreProgress) archive.OnPreProgress = AOnPreProgress;
    if (AOnProgress) archive.OnProgress = AOnProgress;
    archive.SetSZFileName(AArchiveFile);
    archive.SetExtrBaseDir(ExcludeTrailingDelimiter(AExtractDir));
    archive.SetExtractOptions(ExtractOverwrite);

    std::wstring newName = ANewName;
    int index = 0;
    std::wstring target;  // a single item's final path; it is written under PartName(target)
    if (!AItemName.empty()) {
      archive.Files().Clear();
      index = archive.GetIndexByFilename(AItemName);
      if (index >= 0) archive.Files().AddString(std::to_wstring(index));
      if (newName == AItemName) {
        newName.clear();  // the item keeps its stored path, which the library names
        archive.OnSetExtractName = [&target](TSevenZipEx&, uint32_t, std::wstring& destination) {
          target = destination;
          destination = PartName(destination);
        };
      } else {
        target = IncludeTrailingDelimiter(ExcludeTrailingDelimiter(AExtractDir)) + newName;
        newName = PartName(newName);
      }
    }
    if (index < 0) {
      // An archive that could not be opened is a failure to report, not a missing item.
      return archive.ErrCode() != 0 ? kExtractException : kExtractNoSuchItem;
    }
    const bool extracted = archive.Extract(false, newName) == static_cast<int>(archive.Files().Count());
    if (target.empty()) return extracted ? kExtractOK : kExtractIncomplete;
    if (extracted && MoveFileExW(PartName(target).c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return kExtractOK;
    DeleteFileW(PartName(target).c_str());
    return extracted ? kExtractException : kExtractIncomplete;
  });
}

}  // namespace tandu
