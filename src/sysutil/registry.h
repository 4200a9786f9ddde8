// Registry reads and writes outside the install actions. Every call opens its key through the
// registry's 32-bit view (what the installer has always used, whatever the process's width),
// does its work and closes the key again; reads ask only for read access, writes only for
// setting values. Callable from any thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace tandu {

// Added to every registry open of the system.
constexpr REGSAM kRegistryView = KEY_WOW64_32KEY;

// A string value's text (REG_SZ only), or "" when the key, the value or the type is wrong.
// The value name "*" selects the first value of the key, "123" the first value whose name is a
// number; either answers "" unless that value is a string.
std::wstring ReadRegString(HKEY root, const std::wstring& key, const std::wstring& valueName);

// A DWORD value read as signed 32 bits and widened (0xFFFFFFFF gives -1), or ADefault.
int64_t ReadRegInteger(HKEY root, const std::wstring& key, const std::wstring& valueName, int64_t ADefault);

// With AMatchPrefix the last part of the path is a prefix: true when the parent key has a
// sub-key starting with the letter V whose name begins with it (case-insensitive).
bool RegKeyExists(HKEY root, const std::wstring& key, bool AMatchPrefix);

// Whether an open key holds a value of that name (any type; "" is the default value).
bool RegValueExists(HKEY openKey, const std::wstring& valueName);

// Writes a REG_SZ value into an existing key; creates nothing and answers false otherwise,
// also when the system refuses the write.
bool WriteRegString(HKEY root, const std::wstring& key, const std::wstring& valueName, const std::wstring& text);

// 1-based position of the last ACh (case-insensitive) before AStart, or -1.
int LastCharPos(const std::wstring& text, wchar_t ACh, int AStart);

}  // namespace tandu
