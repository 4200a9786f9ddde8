#include "engine/payload_extraction.h"

#include <windows.h>

#include <cstring>
#include <string_view>

#include "engine/work_folder.h"
#include "sysutil/failure_boundary.h"
#include "sysutil/file_paths.h"
#include "sysutil/folder_entries.h"
#include "sysutil/resource_bytes.h"
#include "sysutil/system_paths.h"
#include "sysutil/win_handles.h"

namespace tandu {

std::wstring PartName(const std::wstring& fileName) { return fileName + L".new~"; }

namespace {

bool WriteBytes(HANDLE file, std::string_view bytes) {
  size_t offset = 0;
  while (offset < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - offset, 1u << 24));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + offset, chunk, &written, nullptr) || written == 0) return false;
    offset += written;
  }
  return true;
}

// Every byte written under the temporary name, then renamed over `fileName`; on any failure the
// temporary file is removed and `fileName` is left as it was.
bool WriteWholeFile(const std::wstring& fileName, std::string_view bytes) {
  const std::wstring part = PartName(fileName);
  bool written = false;
  {
    win::Handle file = win::OpenFileHandle(part, GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
    if (!file) return false;
    written = WriteBytes(file.Get(), bytes);
  }
  if (written) {
    SetFileAttributesW(fileName.c_str(), FILE_ATTRIBUTE_NORMAL);
    written = MoveFileExW(part.c_str(), fileName.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
  }
  if (!written) DeleteFileW(part.c_str());
  return written;
}

// True when the open file holds exactly these bytes (read from its start).
bool FileHoldsBytes(const win::Handle& file, std::string_view bytes) {
  LARGE_INTEGER size{};
  const LARGE_INTEGER start{};
  if (!file || !GetFileSizeEx(file.Get(), &size) || static_cast<uint64_t>(size.QuadPart) != bytes.size() ||
      !SetFilePointerEx(file.Get(), start, nullptr, FILE_BEGIN)) {
    return false;
  }
  std::string buffer(1 << 16, '\0');
  size_t offset = 0;
  while (offset < bytes.size()) {
    DWORD got = 0;
    if (!ReadFile(file.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) || got == 0) {
      return false;
    }
    if (std::memcmp(buffer.data(), bytes.data() + offset, got) != 0) return false;
    offset += got;
  }
  return true;
}

// Opens the file `name` of the open folder for reading and holds it so that nobody can write,
// rename or delete it while the handle is open. Refuses a link.
DWORD OpenLockedEntry(HANDLE folder, const std::wstring& name, win::Handle& file) {
  return OpenEntry(folder, name, false, EntryOpen::kExisting, GENERIC_READ, FILE_SHARE_READ, file);
}

// WriteWholeFile inside the open folder: the temporary name is made new (whatever held it goes
// first, a link itself), and renamed over `name` through the folder.
bool WriteWholeEntry(HANDLE folder, const std::wstring& name, std::string_view bytes) {
  const std::wstring part = PartName(name);
  DeleteEntry(folder, part);
  win::Handle file;
  if (OpenEntry(folder, part, false, EntryOpen::kNew, GENERIC_WRITE | DELETE, 0, file) != ERROR_SUCCESS) {
    return false;
  }
  DeleteEntry(folder, name);  // read-only or a link: gone, so that the rename replaces nothing
  if (WriteBytes(file.Get(), bytes) && RenameIntoFolder(file.Get(), folder, name)) return true;
  FILE_DISPOSITION_INFO disposition{TRUE};
  ::SetFileInformationByHandle(file.Get(), FileDispositionInfo, &disposition, sizeof disposition);
  return false;
}

}  // namespace

bool ProvideLibrary(const std::wstring& libFile, const std::wstring& libResName, win::Handle& held) {
  const std::string_view library = OwnResourceBytes(libResName);
  if (library.empty()) return false;  // nothing to compare with: never load an unknown file
  // Everything through the folder's handle: a link at the name, or one put in the folder's place,
  // sends nothing elsewhere.
  const win::Handle folder = OpenWorkFolder(FolderPart(libFile), false);
  const std::wstring name = FileNamePart(libFile);
  if (!folder) return false;
  // Compared only through a handle that keeps everyone from changing the file afterwards.
  win::Handle locked;
  if (OpenLockedEntry(folder.Get(), name, locked) != ERROR_SUCCESS || !FileHoldsBytes(locked, library)) {
    locked.Reset();
    if (!WriteWholeEntry(folder.Get(), name, library) || OpenLockedEntry(folder.Get(), name, locked) != ERROR_SUCCESS ||
        !FileHoldsBytes(locked, library)) {
      return false;
    }
  }
  held = std::move(locked);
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
    if (extracted && MoveFileExW(PartName(target).c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
      return kExtractOK;
    DeleteFileW(PartName(target).c_str());
    return extracted ? kExtractException : kExtractIncomplete;
  });
}

}  // namespace tandu
