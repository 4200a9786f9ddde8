// The registry key wrapper, and the self-contained calls on it: each opens one key in the
// 32-bit view, works, and closes it on every path out.
#include "sysutil/registry.h"

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <vector>

#include "sysutil/text_case.h"

namespace tandu {
namespace {

// ReadRegString takes these two value names as selectors, so a value really named "*" or "123"
// cannot be asked for by name.
constexpr wchar_t kSelectFirstValue[] = L"*";
constexpr wchar_t kSelectNumberedValue[] = L"123";
constexpr DWORD kMaxNameChars = 16384;  // registry limit for key and value names, plus the terminator

// Registry calls reject a sub-key path that starts with a backslash; callers may write one.
std::wstring RelativePath(const std::wstring& path) {
  size_t start = path.find_first_not_of(L'\\');
  return start == std::wstring::npos ? std::wstring() : path.substr(start);
}

// Opens an existing key, never creates one. An empty path opens the root itself.
bool OpenKey(HKEY root, const std::wstring& path, REGSAM access, RegKey& key) {
  return key.Open(root, RelativePath(path), access) == ERROR_SUCCESS;
}

// A missing value, a value of another type and an empty string all come back as empty text.
std::wstring ReadString(const RegKey& key, const std::wstring& name) {
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
  std::wstring text;
  return key.QueryValue(name, type, data) == ERROR_SUCCESS && StringOfValue(type, data, text) ? text : std::wstring();
}

// Names in the system's enumeration order; nameAt(index, buffer, length) is one enumeration call.
template <typename NameAt>
std::vector<std::wstring> EnumerateNames(NameAt nameAt) {
  std::vector<std::wstring> names;
  std::vector<wchar_t> buf(kMaxNameChars);
  for (DWORD i = 0;; ++i) {
    // The call overwrites len with the name's length, so the full buffer size must be given again
    // each round.
    DWORD len = kMaxNameChars;
    // Any error ends the list, not just the end of the names, so a failure midway gives a shorter
    // list.
    if (nameAt(i, buf.data(), &len) != ERROR_SUCCESS) break;
    names.emplace_back(buf.data(), len);
  }
  return names;
}

// Whether the whole name reads as a signed 64-bit decimal number.
bool IsInteger64(const std::wstring& name) {
  // Skips one sign. A name that is empty or only a sign then has no digits left and is refused.
  size_t digits = (!name.empty() && (name[0] == L'-' || name[0] == L'+')) ? 1 : 0;
  if (digits == name.size() || name.find_first_not_of(L"0123456789", digits) != std::wstring::npos) return false;
  // wcstoll reports overflow only through errno, which it leaves alone on success, so it is
  // cleared first. "9223372036854775808", one above the maximum, sets ERANGE and is refused.
  errno = 0;
  std::wcstoll(name.c_str(), nullptr, 10);
  return errno != ERANGE;
}

// Only the first name is tried: if that value is not a string the answer is empty, even when later
// ones are.
std::wstring ReadFirstValue(const RegKey& key, const std::vector<std::wstring>& names) {
  return names.empty() ? std::wstring() : ReadString(key, names.front());
}

// Unlike ReadFirstValue, this moves on past values that do not fit. With the names "Path", "-5"
// and "7", it tries "-5" first and goes to "7" only if "-5" holds no string.
std::wstring ReadFirstNumberedString(const RegKey& key, const std::vector<std::wstring>& names) {
  for (const auto& name : names) {
    if (!IsInteger64(name)) continue;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    std::wstring text;
    if (key.QueryValue(name, type, data) == ERROR_SUCCESS && StringOfValue(type, data, text)) return text;
  }
  return {};
}

// Splits the path at its last backslash into a parent key and a name prefix, then looks for a
// sub-key of the parent starting with that prefix, ignoring case. LastCharPos counts from 1, so
// for "A\v4" it gives 2: the parent is "A\", trimmed to "A", and the prefix is "V4". Without a
// backslash the whole path is the prefix and the root is searched.
bool HasSubKeyWithPrefix(HKEY root, const std::wstring& path) {
  int slash = LastCharPos(path, L'\\', -1);
  std::wstring parent = slash > 0 ? path.substr(0, static_cast<size_t>(slash)) : std::wstring();
  std::wstring prefix = UpperCase(slash > 0 ? path.substr(static_cast<size_t>(slash)) : path);
  while (!parent.empty() && parent.back() == L'\\') parent.pop_back();

  RegKey key;
  if (!OpenKey(root, parent, KEY_READ, key)) return false;
  for (const auto& name : key.SubKeyNames()) {
    std::wstring upper = UpperCase(name);
    // Only names starting with V count, so an empty prefix (a path ending in a backslash) matches
    // any such sub-key and no other.
    if (upper.empty() || upper[0] != L'V') continue;
    if (upper.compare(0, prefix.size(), prefix) == 0) return true;
  }
  return false;
}

}  // namespace

LSTATUS RegKey::Create(HKEY parent, const std::wstring& path, REGSAM access, bool* created) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  const LSTATUS rc =
      ::RegCreateKeyExW(parent, path.c_str(), 0, nullptr, 0, access | kRegistryView, nullptr, &key, &disposition);
  if (rc != ERROR_SUCCESS) return rc;
  key_.Reset(key);
  if (created) *created = disposition == REG_CREATED_NEW_KEY;
  return rc;
}

LSTATUS RegKey::Open(HKEY parent, const std::wstring& path, REGSAM access) {
  HKEY key = nullptr;
  const LSTATUS rc = ::RegOpenKeyExW(parent, path.c_str(), 0, access | kRegistryView, &key);
  if (rc != ERROR_SUCCESS) return rc;
  key_.Reset(key);
  return rc;
}

LSTATUS RegKey::SetValue(const std::wstring& name, DWORD type, const void* data, DWORD size) {
  return ::RegSetValueExW(key_.Get(), name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
}

LSTATUS RegKey::SetString(const std::wstring& name, const std::wstring& text) {
  // The stored size is in bytes and includes the terminator: "abc" takes (3 + 1) * 2 = 8.
  return SetValue(name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

LSTATUS RegKey::SetDword(const std::wstring& name, DWORD value) {
  return SetValue(name, REG_DWORD, &value, sizeof value);
}

// Asks for the size first, then reads. A 10-byte value answers got = 10 against size 0, and the
// second round reads it into 10 bytes. If the value grows in between, ERROR_MORE_DATA brings the
// new size and the loop goes round again. An empty value is done in the first round.
LSTATUS RegKey::QueryValue(const std::wstring& name, DWORD& type, std::vector<BYTE>& data) const {
  DWORD size = 0;
  for (;;) {
    data.resize(size);
    DWORD got = size;
    const LSTATUS rc = ::RegQueryValueExW(key_.Get(), name.c_str(), nullptr, &type, size ? data.data() : nullptr, &got);
    if (rc == ERROR_SUCCESS && got <= size) {
      data.resize(got);
      return rc;
    }
    if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA) return rc;
    size = got;
  }
}

// Any failure counts as absent, a refused access included.
bool RegKey::ValueExists(const std::wstring& name) const {
  return ::RegQueryValueExW(key_.Get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

LSTATUS RegKey::DeleteValue(const std::wstring& name) { return ::RegDeleteValueW(key_.Get(), name.c_str()); }

LSTATUS RegKey::DeleteTree(const std::wstring& subKey) { return ::RegDeleteTreeW(key_.Get(), subKey.c_str()); }

std::vector<std::wstring> RegKey::ValueNames() const {
  return EnumerateNames([this](DWORD i, wchar_t* name, DWORD* len) {
    return ::RegEnumValueW(key_.Get(), i, name, len, nullptr, nullptr, nullptr, nullptr);
  });
}

std::vector<std::wstring> RegKey::SubKeyNames() const {
  return EnumerateNames([this](DWORD i, wchar_t* name, DWORD* len) {
    return ::RegEnumKeyExW(key_.Get(), i, name, len, nullptr, nullptr, nullptr, nullptr);
  });
}

bool StringOfValue(DWORD type, const std::vector<BYTE>& data, std::wstring& text, bool allowExpandable) {
  if (type != REG_SZ && !(allowExpandable && type == REG_EXPAND_SZ)) return false;
  text.assign(reinterpret_cast<const wchar_t*>(data.data()), data.size() / sizeof(wchar_t));
  const size_t end = text.find(L'\0');
  if (end != std::wstring::npos) text.resize(end);
  return true;
}

std::wstring ReadRegString(HKEY root, const std::wstring& key, const std::wstring& valueName) {
  RegKey k;
  if (!OpenKey(root, key, KEY_READ, k)) return {};
  if (valueName == kSelectFirstValue) return ReadFirstValue(k, k.ValueNames());
  if (valueName == kSelectNumberedValue) return ReadFirstNumberedString(k, k.ValueNames());
  return ReadString(k, valueName);
}

int64_t ReadRegInteger(HKEY root, const std::wstring& key, const std::wstring& valueName, int64_t ADefault) {
  RegKey k;
  if (!OpenKey(root, key, KEY_READ, k)) return ADefault;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
  if (k.QueryValue(valueName, type, data) != ERROR_SUCCESS || type != REG_DWORD || data.size() != sizeof(DWORD)) {
    return ADefault;
  }
  // Read as signed and then widened, so a stored 0xFFFFFFFF comes back as -1, not 4294967295.
  int32_t number;
  static_assert(sizeof number == sizeof(DWORD));
  std::memcpy(&number, data.data(), sizeof number);
  return number;
}

bool RegKeyExists(HKEY root, const std::wstring& key, bool AMatchPrefix) {
  if (AMatchPrefix) return HasSubKeyWithPrefix(root, key);
  RegKey k;
  return OpenKey(root, key, KEY_READ, k);
}

// The key must exist already: a missing one gives false and is not created.
bool WriteRegString(HKEY root, const std::wstring& key, const std::wstring& valueName, const std::wstring& text) {
  RegKey k;
  return OpenKey(root, key, KEY_SET_VALUE, k) && k.SetString(valueName, text) == ERROR_SUCCESS;
}

// Positions count from 1, and the search starts just before AStart. In "a\b\c" a start of -1 finds
// the backslash at 4; passing 4 back in finds the one at 2. A start of 0 finds nothing.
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
