// Self-contained registry calls: each opens one key in the 32-bit view, works, and closes it
// (the RegKey wrapper) on every path out.
#include "sysutil/registry.h"

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <vector>

#include "sysutil/text_case.h"
#include "sysutil/win_handles.h"

namespace tandu {
namespace {

constexpr wchar_t kSelectFirstValue[] = L"*";
constexpr wchar_t kSelectNumberedValue[] = L"123";
constexpr DWORD kMaxNameChars = 16384;  // registry limit for key and value names, plus the terminator

// Registry calls reject a sub-key path that starts with a backslash; callers may write one.
std::wstring RelativePath(const std::wstring& path) {
  size_t start = path.find_first_not_of(L'\\');
  return start == std::wstring::npos ? std::wstring() : path.substr(start);
}

// Opens an existing key, never creates one. An empty path opens the root itself.
bool OpenKey(HKEY root, const std::wstring& path, REGSAM access, win::RegKey& key) {
  return ::RegOpenKeyExW(root, RelativePath(path).c_str(), 0, access | kRegistryView, key.Receive()) ==
         ERROR_SUCCESS;
}

struct RegValue {
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

// Reads a value of any type; the buffer grows when the value grew between two calls.
bool QueryValue(HKEY key, const std::wstring& name, RegValue& value) {
  DWORD size = 0;
  for (;;) {
    value.data.resize(size);
    DWORD got = size;
    LONG rc = ::RegQueryValueExW(key, name.c_str(), nullptr, &value.type, size ? value.data.data() : nullptr, &got);
    if (rc == ERROR_SUCCESS && got <= size) {
      value.data.resize(got);
      return true;
    }
    if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA) return false;
    size = got;
  }
}

// The text of a REG_SZ value; without its terminating null (and any the writer added).
bool StringOf(const RegValue& value, std::wstring& text) {
  if (value.type != REG_SZ) return false;
  text.assign(reinterpret_cast<const wchar_t*>(value.data.data()), value.data.size() / sizeof(wchar_t));
  size_t end = text.find(L'\0');
  if (end != std::wstring::npos) text.resize(end);
  return true;
}

std::wstring ReadString(HKEY key, const std::wstring& name) {
  RegValue value;
  std::wstring text;
  return QueryValue(key, name, value) && StringOf(value, text) ? text : std::wstring();
}

// Names in the system's enumeration order; nameAt(index, buffer, length) is one enumeration call.
template <typename NameAt>
std::vector<std::wstring> EnumerateNames(NameAt nameAt) {
  std::vector<std::wstring> names;
  std::vector<wchar_t> buf(kMaxNameChars);
  for (DWORD i = 0;; ++i) {
    DWORD len = kMaxNameChars;
    if (nameAt(i, buf.data(), &len) != ERROR_SUCCESS) break;
    names.emplace_back(buf.data(), len);
  }
  return names;
}

std::vector<std::wstring> ValueNames(HKEY key) {
  return EnumerateNames([key](DWORD i, wchar_t* name, DWORD* len) {
    return ::RegEnumValueW(key, i, name, len, nullptr, nullptr, nullptr, nullptr);
  });
}

std::vector<std::wstring> SubKeyNames(HKEY key) {
  return EnumerateNames([key](DWORD i, wchar_t* name, DWORD* len) {
    return ::RegEnumKeyExW(key, i, name, len, nullptr, nullptr, nullptr, nullptr);
  });
}

// Whether the whole name reads as a signed 64-bit decimal number.
bool IsInteger64(const std::wstring& name) {
  size_t digits = (!name.empty() && (name[0] == L'-' || name[0] == L'+')) ? 1 : 0;
  if (digits == name.size() || name.find_first_not_of(L"0123456789", digits) != std::wstring::npos) return false;
  errno = 0;
  std::wcstoll(name.c_str(), nullptr, 10);
  return errno != ERANGE;
}

std::wstring ReadFirstValue(HKEY key, const std::vector<std::wstring>& names) {
  return names.empty() ? std::wstring() : ReadString(key, names.front());
}

std::wstring ReadFirstNumberedString(HKEY key, const std::vector<std::wstring>& names) {
  for (const auto& name : names) {
    if (!IsInteger64(name)) continue;
    RegValue value;
    std::wstring text;
    if (QueryValue(key, name, value) && StringOf(value, text)) return text;
  }
  return {};
}

bool HasSubKeyWithPrefix(HKEY root, const std::wstring& path) {
  int slash = LastCharPos(path, L'\\', -1);
  std::wstring parent = slash > 0 ? path.substr(0, static_cast<size_t>(slash)) : std::wstring();
  std::wstring prefix = UpperCase(slash > 0 ? path.substr(static_cast<size_t>(slash)) : path);
  while (!parent.empty() && parent.back() == L'\\') parent.pop_back();

  win::RegKey key;
  if (!OpenKey(root, parent, KEY_READ, key)) return false;
  for (const auto& name : SubKeyNames(key.Get())) {
    std::wstring upper = UpperCase(name);
    if (upper.empty() || upper[0] != L'V') continue;
    if (upper.compare(0, prefix.size(), prefix) == 0) return true;
  }
  return false;
}

}  // namespace

std::wstring ReadRegString(HKEY root, const std::wstring& key, const std::wstring& valueName) {
  win::RegKey k;
  if (!OpenKey(root, key, KEY_READ, k)) return {};
  if (valueName == kSelectFirstValue) return ReadFirstValue(k.Get(), ValueNames(k.Get()));
  if (valueName == kSelectNumberedValue) return ReadFirstNumberedString(k.Get(), ValueNames(k.Get()));
  return ReadString(k.Get(), valueName);
}

int64_t ReadRegInteger(HKEY root, const std::wstring& key, const std::wstring& valueName, int64_t ADefault) {
  win::RegKey k;
  if (!OpenKey(root, key, KEY_READ, k)) return ADefault;
  RegValue value;
  if (!QueryValue(k.Get(), valueName, value) || value.type != REG_DWORD || value.data.size() != sizeof(DWORD)) {
    return ADefault;
  }
  int32_t number;
  static_assert(sizeof number == sizeof(DWORD));
  std::memcpy(&number, value.data.data(), sizeof number);
  return number;
}

bool RegKeyExists(HKEY root, const std::wstring& key, bool AMatchPrefix) {
  if (AMatchPrefix) return HasSubKeyWithPrefix(root, key);
  win::RegKey k;
  return OpenKey(root, key, KEY_READ, k);
}

bool RegValueExists(HKEY openKey, const std::wstring& valueName) {
  return ::RegQueryValueExW(openKey, valueName.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool WriteRegString(HKEY root, const std::wstring& key, const std::wstring& valueName, const std::wstring& text) {
  win::RegKey k;
  if (!OpenKey(root, key, KEY_SET_VALUE, k)) return false;
  const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
  return ::RegSetValueExW(k.Get(), valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes) ==
         ERROR_SUCCESS;
}

int LastCharPos(const std::wstring& text, wchar_t ACh, int AStart) {
  const int length = static_cast<int>(text.size());
  if (AStart < 0 || AStart > length + 1) AStart = length + 1;
  const std::wstring wanted = UpperCase(std::wstring(1, ACh));
  for (int pos = AStart - 1; pos >= 1; --pos) {
    if (UpperCase(std::wstring(1, text[static_cast<size_t>(pos - 1)])) == wanted) return pos;
  }
  return -1;
}

}  // namespace tandu
