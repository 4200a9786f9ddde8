/*
 * Locates a 7z archive appended to an executable and, for a signed one, works out where its bytes
 * stop. The file is read in small pieces at absolute offsets, and the PE headers are parsed from
 * those raw bytes. The search for the start tries a fixed window first and the end of the section
 * data second. The search for the end begins at the certificate table and moves back over zero
 * padding only when the archive's start header accounts for it. An empty optional means no answer,
 * and I/O failures are reported the same way.
 */
#include "archive/sfx_check.h"

#include "sysutil/win_handles.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace tandu {

// The header's extern declaration gives this const array external linkage; without it the array
// would be private to this source file.
const unsigned char k7zSignature[6] = {0x37, 0x7A, 0xBC, 0xAF, 0x27, 0x1C};

namespace {

// Reads up to `size` bytes at `offset`; the bytes read.
std::vector<unsigned char> ReadAt(HANDLE file, int64_t offset, uint32_t size) {
  // A failed seek or read and an offset past the end all give an empty buffer, and a read cut off
  // by the end of the file gives a short one, so callers check the size before using the bytes.
  std::vector<unsigned char> buffer(size);
  LARGE_INTEGER pos;
  pos.QuadPart = offset;
  DWORD got = 0;
  if (!::SetFilePointerEx(file, pos, nullptr, FILE_BEGIN) || !::ReadFile(file, buffer.data(), size, &got, nullptr))
    got = 0;
  buffer.resize(got);
  return buffer;
}

// The signature must lie wholly inside the window, which ends at 0x24000. A hit at index 0x200
// gives file offset 0x10200.
std::optional<int64_t> ScanWindow(HANDLE file) {
  const std::vector<unsigned char> window = ReadAt(file, kSFXScanStart, kSFXScanLength);
  const auto found = std::search(window.begin(), window.end(), std::begin(k7zSignature), std::end(k7zSignature));
  if (found == window.end()) return std::nullopt;
  return kSFXScanStart + (found - window.begin());
}

// Copies the bytes because header fields may be unaligned in the buffer. There is no bounds check:
// the caller must already know that offset plus the size of T fits.
template <typename T>
T Field(const std::vector<unsigned char>& bytes, size_t offset) {
  T value{};
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// Where the executable's section data ends in the file, or nothing when the headers are not
// a PE image's.
std::optional<int64_t> EndOfImageData(HANDLE file) {
  const std::vector<unsigned char> dos = ReadAt(file, 0, sizeof(IMAGE_DOS_HEADER));
  if (dos.size() < sizeof(IMAGE_DOS_HEADER) || Field<WORD>(dos, 0) != IMAGE_DOS_SIGNATURE) return std::nullopt;
  const LONG peOffset = Field<LONG>(dos, offsetof(IMAGE_DOS_HEADER, e_lfanew));
  if (peOffset <= 0) return std::nullopt;
  constexpr uint32_t kHeadersSize = sizeof(DWORD) + sizeof(IMAGE_FILE_HEADER);
  const std::vector<unsigned char> nt = ReadAt(file, peOffset, kHeadersSize);
  if (nt.size() < kHeadersSize || Field<DWORD>(nt, 0) != IMAGE_NT_SIGNATURE) return std::nullopt;
  const WORD sections = Field<WORD>(nt, sizeof(DWORD) + offsetof(IMAGE_FILE_HEADER, NumberOfSections));
  const WORD optionalSize = Field<WORD>(nt, sizeof(DWORD) + offsetof(IMAGE_FILE_HEADER, SizeOfOptionalHeader));
  if (sections == 0) return std::nullopt;
  const uint32_t tableSize = static_cast<uint32_t>(sections) * sizeof(IMAGE_SECTION_HEADER);
  // The section table follows the optional header, whose stated size differs between PE32 and
  // PE32+, so using that size handles both.
  const std::vector<unsigned char> table = ReadAt(file, int64_t{peOffset} + kHeadersSize + optionalSize, tableSize);
  if (table.size() < tableSize) return std::nullopt;
  int64_t end = 0;
  for (WORD i = 0; i < sections; ++i) {
    const size_t entry = size_t{i} * sizeof(IMAGE_SECTION_HEADER);
    const DWORD rawSize = Field<DWORD>(table, entry + offsetof(IMAGE_SECTION_HEADER, SizeOfRawData));
    const DWORD rawPointer = Field<DWORD>(table, entry + offsetof(IMAGE_SECTION_HEADER, PointerToRawData));
    // Sections need not be in file order, so the largest end wins: raw data at 0x400 of 0x200
    // bytes and at 0x600 of 0x1000 bytes give 0x1600. Widening to 64 bits keeps the sum from
    // wrapping.
    if (rawSize != 0) end = std::max(end, int64_t{rawPointer} + rawSize);
  }
  if (end == 0) return std::nullopt;
  return end;
}

std::optional<int64_t> SignatureAtImageEnd(HANDLE file, int64_t fileSize) {
  const std::optional<int64_t> end = EndOfImageData(file);
  if (!end || *end + int64_t{sizeof k7zSignature} > fileSize) return std::nullopt;
  const std::vector<unsigned char> bytes = ReadAt(file, *end, sizeof k7zSignature);
  if (bytes.size() != sizeof k7zSignature || !std::equal(bytes.begin(), bytes.end(), std::begin(k7zSignature)))
    return std::nullopt;
  return end;
}

// The file offset of the certificate table named by the security directory when the table
// closes a file of fileSize bytes, else nothing.
std::optional<int64_t> CertificateTable(HANDLE file, int64_t fileSize) {
  const std::vector<unsigned char> dos = ReadAt(file, 0, sizeof(IMAGE_DOS_HEADER));
  if (dos.size() < sizeof(IMAGE_DOS_HEADER) || Field<WORD>(dos, 0) != IMAGE_DOS_SIGNATURE) return std::nullopt;
  const LONG peOffset = Field<LONG>(dos, offsetof(IMAGE_DOS_HEADER, e_lfanew));
  if (peOffset <= 0) return std::nullopt;
  constexpr size_t kOptional = sizeof(DWORD) + sizeof(IMAGE_FILE_HEADER);
  // The 64-bit headers are the larger form, so one read covers both. A shorter result is accepted
  // here and checked again once the entry's position is known.
  const std::vector<unsigned char> nt = ReadAt(file, peOffset, sizeof(IMAGE_NT_HEADERS64));
  if (nt.size() < kOptional + sizeof(WORD) || Field<DWORD>(nt, 0) != IMAGE_NT_SIGNATURE) return std::nullopt;
  // The data directories follow NumberOfRvaAndSizes, at different places in PE32 and PE32+.
  size_t countAt = 0, directoriesAt = 0;
  switch (Field<WORD>(nt, kOptional)) {
    case IMAGE_NT_OPTIONAL_HDR32_MAGIC:
      countAt = offsetof(IMAGE_OPTIONAL_HEADER32, NumberOfRvaAndSizes);
      directoriesAt = offsetof(IMAGE_OPTIONAL_HEADER32, DataDirectory);
      break;
    case IMAGE_NT_OPTIONAL_HDR64_MAGIC:
      countAt = offsetof(IMAGE_OPTIONAL_HEADER64, NumberOfRvaAndSizes);
      directoriesAt = offsetof(IMAGE_OPTIONAL_HEADER64, DataDirectory);
      break;
    default: return std::nullopt;
  }
  // For PE32 this is 24 + 96 + 4 * 8 = 152, for PE32+ 24 + 112 + 32 = 168.
  const size_t entry = kOptional + directoriesAt + IMAGE_DIRECTORY_ENTRY_SECURITY * sizeof(IMAGE_DATA_DIRECTORY);
  if (nt.size() < entry + sizeof(IMAGE_DATA_DIRECTORY) ||
      Field<DWORD>(nt, kOptional + countAt) <= IMAGE_DIRECTORY_ENTRY_SECURITY)
    return std::nullopt;
  // The security directory holds a file offset, not an address in the image.
  const int64_t start = Field<DWORD>(nt, entry + offsetof(IMAGE_DATA_DIRECTORY, VirtualAddress));
  const int64_t size = Field<DWORD>(nt, entry + offsetof(IMAGE_DATA_DIRECTORY, Size));
  // A table that does not end exactly at the file's end is rejected, since bytes after it would
  // make its start useless as the archive's limit.
  if (start == 0 || size == 0 || start + size != fileSize) return std::nullopt;
  return start;
}

}  // namespace

std::optional<int64_t> SignedArchiveEnd(const std::wstring& path, int64_t archiveStart) {
  win::Handle file = win::OpenFileHandle(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  if (!file) return std::nullopt;
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.Get(), &size)) return std::nullopt;
  const std::optional<int64_t> table = CertificateTable(file.Get(), size.QuadPart);
  if (!table || *table < archiveStart) return std::nullopt;
  // The start header: signature, version (2), CRC (4), next header offset (8) and size (8).
  constexpr uint32_t kStartHeader = 32;
  const std::vector<unsigned char> header = ReadAt(file.Get(), archiveStart, kStartHeader);
  if (header.size() != kStartHeader || !std::equal(std::begin(k7zSignature), std::end(k7zSignature), header.begin()))
    return table;
  const uint64_t nextOffset = Field<uint64_t>(header, 12);
  const uint64_t nextSize = Field<uint64_t>(header, 20);
  // This wraps when fewer than 32 bytes precede the table; the first test below returns before the
  // wrapped value is used.
  const uint64_t room = static_cast<uint64_t>(*table - archiveStart) - kStartHeader;
  // Comparing nextSize with what remains after nextOffset avoids adding two untested 64-bit
  // values, which could overflow.
  if (*table - archiveStart < kStartHeader || nextOffset > room || nextSize > room - nextOffset) return table;
  // The next header offset counts from the end of the start header. With archiveStart 131072,
  // offset 1000 and size 100, the end is 132204; a table at 132208 leaves four bytes, dropped only
  // if all are zero.
  const int64_t end = archiveStart + kStartHeader + static_cast<int64_t>(nextOffset + nextSize);
  if (*table - end >= 8) return table;
  const std::vector<unsigned char> gap = ReadAt(file.Get(), end, static_cast<uint32_t>(*table - end));
  const bool zeros = std::all_of(gap.begin(), gap.end(), [](unsigned char b) { return b == 0; });
  return zeros ? end : *table;
}

std::optional<int64_t> FindEmbeddedArchive(const std::wstring& path) {
  win::Handle file = win::OpenFileHandle(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  if (!file) return std::nullopt;
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.Get(), &size)) return std::nullopt;
  // A hit in the window wins without any look at the PE headers.
  if (std::optional<int64_t> found = ScanWindow(file.Get())) return found;
  return SignatureAtImageEnd(file.Get(), size.QuadPart);
}

}  // namespace tandu
