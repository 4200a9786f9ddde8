// Text converted for programs that read the OEM code page (the command interpreter's batch
// files). No state; callable from any thread.
#pragma once

#include <string>

namespace tandu {

// AText in the OEM code page, one byte per character. usedDefault (when given) is set when a
// character has no OEM form and was replaced.
std::string ToOemCodePage(const std::wstring& AText, bool* usedDefault = nullptr);

}  // namespace tandu
