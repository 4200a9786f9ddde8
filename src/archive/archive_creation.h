// The compression settings TSevenZipEx::Add hands to the library's ISetProperties, in the order
// they are sent. Their meaning is 7-Zip's (method parameters of the 7z handler).
#pragma once

#include "archive/seven_zip.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tandu {

struct CompressionSetting {
  std::wstring name;
  VARTYPE type = VT_UI4;  // VT_UI4: `number`; VT_BSTR: `text`
  uint32_t number = 0;
  std::wstring text;
};

// The level sent for a strength: 0, 3, 5, 7, 9.
uint32_t CompressionLevel(TCompressStrength strength);

// LZMA: X, s ("on" with AddSolid), d (when LZMAStrength > 0). PPMD: 0 = "PPMd", X, o, mem (each
// when above 0). Then he = "on" when a password is set and AddEncryptFilename is in options.
std::vector<CompressionSetting> CompressionSettings(TCompressType type, TCompressStrength strength, int lzmaStrength,
                                                    int ppmdSize, int ppmdMem, AddOpts options, bool passwordSet);

}  // namespace tandu
