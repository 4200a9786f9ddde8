// Locale-aware letter-case helpers shared by the registry and process services.
#pragma once

#include <string>

namespace tandu {

// The text in upper case by the user's locale.
std::wstring UpperCase(std::wstring text);

// Lower case by the user's locale.
std::wstring LowerCase(const std::wstring& text);

// True when both texts are equal ignoring letter case (user's locale).
bool SameText(const std::wstring& a, const std::wstring& b);

}  // namespace tandu
