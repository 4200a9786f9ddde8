// Finding the 7z archive inside a self-extracting executable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tandu {

// The 7z signature bytes 37 7A BC AF 27 1C.
extern const unsigned char k7zSignature[6];

// Start of the 7z signature inside the scan window (0x10000, 81920 bytes long).
constexpr int64_t kSFXScanStart = 0x10000;
constexpr uint32_t kSFXScanLength = 81920;

// The file offset of the archive embedded in an executable, or nothing:
// 1. the first signature in the scan window;
// 2. else a signature where the executable's image ends in the file (the end of the section
//    whose raw data ends last, read from the PE headers, PE32 and PE32+ alike), which is
//    where appended data starts.
std::optional<int64_t> FindEmbeddedArchive(const std::wstring& path);

// For an Authenticode-signed executable with an archive at archiveStart: where the archive's
// bytes end. The certificate table that the PE header's security directory names (it closes
// the file) is not archive data, nor are the fewer than 8 zero bytes that align it after the
// end that the archive's start header gives; other bytes before the table stay archive bytes.
// Nothing for an unsigned file or one that is not a PE image.
std::optional<int64_t> SignedArchiveEnd(const std::wstring& path, int64_t archiveStart);

}  // namespace tandu
