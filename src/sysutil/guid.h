// New globally unique identifiers in the registry's text form.
#pragma once

#include <string>

namespace tandu {

// A new GUID as 38 characters: "{", 8-4-4-4-12 upper-case hexadecimal digits, "}".
// "" when the system cannot make one. Callable from any thread.
std::wstring NewGuidString();

}  // namespace tandu
