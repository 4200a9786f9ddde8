// Registry reads and writes outside the install actions. Every call opens its key through the
// registry's 32-bit view (what the installer has always used, whatever the process's width),
// does its work and closes the key again; reads ask only for read access, writes only for
// setting values. Callable from any thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sysutil/unique_handle.h"

namespace tandu {

// Added to every registry open of the system, in RegKey::Create and RegKey::Open only.
constexpr REGSAM kRegistryView = KEY_WOW64_32KEY;

// An open registry key in the 32-bit view; closed on destruction (predefined roots are never
// opened through it). Every call answers the system's code; Create and Open take the new key
// only on success and otherwise keep what was held. Not shared between threads.
class RegKey {
 public:
  explicit operator bool() const { return static_cast<bool>(key_); }
  HKEY Get() const { return key_.Get(); }
  // Closes what is held and takes over key, opened elsewhere (another view, for instance).
  void Reset(HKEY key = nullptr) { key_.Reset(key); }

  // Opens the key, creating it (and missing parents) first; created tells which happened.
  LSTATUS Create(HKEY parent, const std::wstring& path, REGSAM access, bool* created = nullptr);
  // Opens an existing key; an empty path opens parent itself again.
  LSTATUS Open(HKEY parent, const std::wstring& path, REGSAM access);

  LSTATUS SetString(const std::wstring& name, const std::wstring& text);  // REG_SZ
  LSTATUS SetDword(const std::wstring& name, DWORD value);
  LSTATUS SetValue(const std::wstring& name, DWORD type, const void* data, DWORD size);
  // A value of any type; the buffer grows when the value grew between two calls.
  LSTATUS QueryValue(const std::wstring& name, DWORD& type, std::vector<BYTE>& data) const;
  // Whether the key holds a value of that name (any type; "" is the default value).
  bool ValueExists(const std::wstring& name) const;
  LSTATUS DeleteValue(const std::wstring& name);
  // Deletes the sub-key path below this key with everything under it.
  LSTATUS DeleteTree(const std::wstring& subKey);

  // Names in the system's enumeration order.
  std::vector<std::wstring> ValueNames() const;
  std::vector<std::wstring> SubKeyNames() const;

 private:
  win::UniqueHandle<win::NullIsEmpty<HKEY, &::RegCloseKey>> key_;
};

// The text of REG_SZ (or, when allowed, REG_EXPAND_SZ) data up to its first null; false for
// other types.
bool StringOfValue(DWORD type, const std::vector<BYTE>& data, std::wstring& text, bool allowExpandable = false);

// A string value's text (REG_SZ only), or "" when the key, the value or the type is wrong.
// The value name "*" selects the first value of the key, "123" the first value whose name is a
// number; either answers "" unless that value is a string.
std::wstring ReadRegString(HKEY root, const std::wstring& key, const std::wstring& valueName);

// A DWORD value read as signed 32 bits and widened (0xFFFFFFFF gives -1), or ADefault.
int64_t ReadRegInteger(HKEY root, const std::wstring& key, const std::wstring& valueName, int64_t ADefault);

// With AMatchPrefix the last part of the path is a prefix: true when the parent key has a
// sub-key starting with the letter V whose name begins with it (case-insensitive).
bool RegKeyExists(HKEY root, const std::wstring& key, bool AMatchPrefix);

// Writes a REG_SZ value into an existing key; creates nothing and answers false otherwise,
// also when the system refuses the write.
bool WriteRegString(HKEY root, const std::wstring& key, const std::wstring& valueName, const std::wstring& text);

// 1-based position of the last ACh (case-insensitive) before AStart, or -1.
int LastCharPos(const std::wstring& text, wchar_t ACh, int AStart);

}  // namespace tandu
