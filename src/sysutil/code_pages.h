// Text converted for programs that read the OEM code page (the command interpreter's batch
// files). No state; callable from any thread.
#pragma once

#include <string>

namespace tandu {

// AText in the OEM code page. inexact (when given) is set when the result does not read back as
// exactly AText: a character the code page lacks became its default character, and no character
// is replaced by a look-alike ("“" never becomes a quote, "＆" never an ampersand).
std::string ToOemCodePage(const std::wstring& AText, bool* inexact = nullptr);

// The same for any code page the system converts (CP_UTF8 and the like, which take no flags).
std::string ToCodePage(const std::wstring& text, unsigned codePage, bool* inexact = nullptr);

// The system's OEM code page, the one ToOemCodePage converts to.
unsigned OemCodePage();

}  // namespace tandu
