// Raw-data (RCDATA) resources of the program's own executable. Names are matched without
// regard to letter case. Callable from any thread.
#pragma once

#include <objidl.h>

#include <string>

namespace tandu {

// True when the executable holds an RCDATA resource named AName.
bool ResourceExists(const std::wstring& AName);

// Appends the whole resource AName to AStream at its current position. True only when the
// resource exists, a stream is given and every byte was written; the stream is not rewound.
bool LoadResourceToStream(const std::wstring& AName, IStream* AStream);

}  // namespace tandu
