#include "sysutil/registry.h"

#include <gtest/gtest.h>

#include <vector>

#include "sysutil/win_handles.h"
#include "test_support.h"

namespace tandu {
namespace {

using test::Narrow;
using test::RegKeyCleanup;

const std::wstring kTestKey = L"Software\\TanduTest";

// One value to be stored. The type decides which member counts: text for the string types, number
// for REG_DWORD, and neither for REG_QWORD.
struct Value {
  std::wstring name;
  DWORD type;
  std::wstring text;  // for the string types
  DWORD number = 0;   // for REG_DWORD
};

Value Sz(std::wstring name, std::wstring text) { return {std::move(name), REG_SZ, std::move(text)}; }
Value ExpandSz(std::wstring name, std::wstring text) { return {std::move(name), REG_EXPAND_SZ, std::move(text)}; }
Value Dword(std::wstring name, DWORD number) { return {std::move(name), REG_DWORD, L"", number}; }
Value Qword(std::wstring name) { return {std::move(name), REG_QWORD, L""}; }

// Creates the key in the 32-bit view (what the services read) and fills its values in order.
void CreateKey(HKEY root, const std::wstring& path, const std::vector<Value>& values = {}) {
  RegKey key;
  // A failed ASSERT leaves only this helper, not the test that called it, which goes on and
  // reports its own mismatches.
  ASSERT_EQ(key.Create(root, path, KEY_SET_VALUE), ERROR_SUCCESS);
  for (const auto& v : values) {
    LONG rc;
    if (v.type == REG_DWORD) {
      rc = key.SetDword(v.name, v.number);
    } else if (v.type == REG_QWORD) {
      // No case expects this 7, because the readers treat a qword as absent.
      const unsigned long long q = 7;
      rc = key.SetValue(v.name, REG_QWORD, &q, sizeof q);
    } else {
      // The size is in bytes and includes the terminating null: "g" takes (1 + 1) * 2 = 4 bytes.
      rc = key.SetValue(v.name, v.type, v.text.c_str(), static_cast<DWORD>((v.text.size() + 1) * sizeof(wchar_t)));
    }
    ASSERT_EQ(rc, ERROR_SUCCESS);
  }
}

// The type of a value in the 32-bit view, REG_NONE when it is missing.
DWORD ValueType(HKEY root, const std::wstring& path, const std::wstring& name) {
  // The type is needed to tell an empty string from a missing value, since ReadRegString returns
  // empty text for both.
  RegKey key;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
  if (key.Open(root, path, KEY_READ) != ERROR_SUCCESS || key.QueryValue(name, type, data) != ERROR_SUCCESS) {
    return REG_NONE;
  }
  return type;
}

// Values are created in name order, so the system's enumeration order is the same on every registry.
struct ReadStringCase {
  const char* label;
  std::vector<Value> values;
  // A value's name or one of two selectors. "*" looks at the first value only and gives nothing
  // when that is no string. "123" passes over other types and takes the first string whose whole
  // name is a number; it does not fall back to "Default".
  std::wstring valueName;
  std::wstring expected;
};

TEST(ReadRegString, ValueTypesAndSelectors) {
  const std::vector<ReadStringCase> cases = {
      {"plain string", {Sz(L"guid", L"{ABC}")}, L"guid", L"{ABC}"},
      {"empty string", {Sz(L"guid", L"")}, L"guid", L""},
      {"default value", {Sz(L"", L"dflt")}, L"", L"dflt"},
      {"expandable string is absent", {ExpandSz(L"Version", L"%SystemRoot%")}, L"Version", L""},
      {"dword is absent", {Dword(L"Version", 4)}, L"Version", L""},
      {"qword is absent", {Qword(L"Version")}, L"Version", L""},
      {"missing value", {Sz(L"other", L"x")}, L"Version", L""},
      {"* with a string first", {Sz(L"a", L"first"), Sz(L"b", L"second")}, L"*", L"first"},
      {"* with a dword first", {Dword(L"a", 1), Sz(L"b", L"second")}, L"*", L""},
      {"* without values", {}, L"*", L""},
      {"123 picks value 1", {Sz(L"1", L"one"), Sz(L"2", L"two"), Sz(L"Default", L"dflt")}, L"123", L"one"},
      {"123 skips a dword 1", {Dword(L"1", 1), Sz(L"2", L"two"), Sz(L"Default", L"dflt")}, L"123", L"two"},
      {"123 skips an expandable 1", {ExpandSz(L"1", L"x"), Sz(L"2", L"two")}, L"123", L"two"},
      {"123 takes a negative number", {Sz(L"-4", L"minus"), Sz(L"Default", L"dflt")}, L"123", L"minus"},
      {"123 without numbered values", {Sz(L"1a", L"x"), Sz(L"Default", L"dflt")}, L"123", L""},
      {"123 beyond 64 bits is no number", {Sz(L"99999999999999999999", L"big")}, L"123", L""},
  };
  for (const auto& c : cases) {
    RegKeyCleanup cleanup(HKEY_CURRENT_USER, kTestKey);
    CreateKey(HKEY_CURRENT_USER, kTestKey + L"\\FolderPath", c.values);
    EXPECT_EQ(Narrow(ReadRegString(HKEY_CURRENT_USER, kTestKey + L"\\FolderPath", c.valueName)), Narrow(c.expected))
        << c.label;
  }
}

TEST(ReadRegString, MissingKeyAndLeadingBackslash) {
  RegKeyCleanup cleanup(HKEY_CURRENT_USER, kTestKey);
  EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, kTestKey, L"guid"), L"");
  EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, kTestKey, L"*"), L"");
  CreateKey(HKEY_CURRENT_USER, kTestKey, {Sz(L"guid", L"g")});
  // One leading backslash in the path is accepted and leads to the same key.
  EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, L"\\" + kTestKey, L"guid"), L"g");
}

struct ReadIntegerCase {
  const char* label;
  std::vector<Value> values;
  // The dword is read as signed although the result has 64 bits: 0xFFFFFFFF gives -1, not
  // 4294967295.
  int64_t expected;
};

// The default is -7 because no case stores it, whereas -1 is also a result that a stored dword can
// give.
TEST(ReadRegInteger, DwordOrDefault) {
  const std::vector<ReadIntegerCase> cases = {
      {"dword", {Dword(L"Install", 1)}, 1},
      {"all bits set is -1", {Dword(L"Install", 0xFFFFFFFF)}, -1},
      {"largest positive", {Dword(L"Install", 0x7FFFFFFF)}, 0x7FFFFFFF},
      {"string holding a number", {Sz(L"Install", L"1")}, -7},
      {"qword", {Qword(L"Install")}, -7},
      {"missing value", {Dword(L"Other", 1)}, -7},
  };
  for (const auto& c : cases) {
    RegKeyCleanup cleanup(HKEY_LOCAL_MACHINE, kTestKey);
    CreateKey(HKEY_LOCAL_MACHINE, kTestKey + L"\\NDP", c.values);
    EXPECT_EQ(ReadRegInteger(HKEY_LOCAL_MACHINE, kTestKey + L"\\NDP", L"Install", -7), c.expected) << c.label;
  }
  RegKeyCleanup cleanup(HKEY_LOCAL_MACHINE, kTestKey);
  EXPECT_EQ(ReadRegInteger(HKEY_LOCAL_MACHINE, kTestKey + L"\\NDP", L"Install", -1), -1) << "missing key";
}

TEST(RegKeyExists, WholePath) {
  RegKeyCleanup cleanup(HKEY_LOCAL_MACHINE, kTestKey);
  EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kTestKey, false));
  CreateKey(HKEY_LOCAL_MACHINE, kTestKey + L"\\policy");
  EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, kTestKey + L"\\policy", false));
  EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, L"\\" + kTestKey + L"\\policy", false));
  // Without the prefix option the last part must match a whole name, so "pol" does not find
  // "policy".
  EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kTestKey + L"\\pol", false));
}

struct PrefixCase {
  const char* label;
  std::vector<std::wstring> subKeys;
  std::wstring lastPart;
  bool expected;
};

// With the option set, the last part is compared with the beginnings of the parent's sub-keys,
// ignoring case. It must itself start with V: "Up" fails although "Upgrades" exists, and "v4." is
// not satisfied by "4.0".
TEST(RegKeyExists, VersionPrefixOfLastPart) {
  const std::vector<PrefixCase> cases = {
      {"v2.0 only, asking v4.", {L"v2.0", L"Upgrades", L"4.0"}, L"v4.", false},
      {"v2.0 only, asking v2.", {L"v2.0", L"Upgrades"}, L"v2.", true},
      {"upper-case sub-key", {L"V4.0"}, L"v4.", true},
      {"upper-case last part", {L"v4.0"}, L"V4.", true},
      {"last part not starting with V", {L"Upgrades", L"4.0"}, L"Up", false},
      {"no sub-keys", {}, L"v2.", false},
  };
  const std::wstring parent = kTestKey + L"\\policy";
  for (const auto& c : cases) {
    RegKeyCleanup cleanup(HKEY_LOCAL_MACHINE, kTestKey);
    // Created separately so that the case without sub-keys still has a parent, which keeps it
    // distinct from the missing parent tested at the end.
    CreateKey(HKEY_LOCAL_MACHINE, parent);
    for (const auto& name : c.subKeys) CreateKey(HKEY_LOCAL_MACHINE, parent + L"\\" + name);
    EXPECT_EQ(RegKeyExists(HKEY_LOCAL_MACHINE, parent + L"\\" + c.lastPart, true), c.expected) << c.label;
  }
  RegKeyCleanup cleanup(HKEY_LOCAL_MACHINE, kTestKey);
  EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, parent + L"\\v2.", true)) << "missing parent";
}

TEST(WriteRegString, WritesIntoExistingKeyOnly) {
  RegKeyCleanup cleanup(HKEY_LOCAL_MACHINE, kTestKey);
  // Starts as a dword to show that writing text changes the type of the value, not just its data.
  CreateKey(HKEY_LOCAL_MACHINE, kTestKey, {Dword(L"Install_Lang", 3)});

  EXPECT_TRUE(WriteRegString(HKEY_LOCAL_MACHINE, kTestKey, L"Install_Lang", L"de"));
  EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, kTestKey, L"Install_Lang"), L"de") << "a dword is replaced";
  EXPECT_TRUE(WriteRegString(HKEY_LOCAL_MACHINE, kTestKey, L"guid", L""));
  EXPECT_EQ(ValueType(HKEY_LOCAL_MACHINE, kTestKey, L"guid"), static_cast<DWORD>(REG_SZ)) << "empty text is written";

  EXPECT_FALSE(WriteRegString(HKEY_LOCAL_MACHINE, kTestKey + L"\\Missing", L"guid", L"x"));
  // The failed write must not have created the key as a side effect.
  EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kTestKey + L"\\Missing", false));
}

// A 64-bit process reaches the keys a 32-bit installer sees: HKLM\Software\Wow6432Node.
TEST(Registry, UsesThe32BitView) {
  RegKeyCleanup cleanup(HKEY_LOCAL_MACHINE, kTestKey);
  CreateKey(HKEY_LOCAL_MACHINE, kTestKey);
  ASSERT_TRUE(WriteRegString(HKEY_LOCAL_MACHINE, kTestKey, L"guid", L"through-32"));

  // The native view, which the registry layer never asks for.
  RegKey native;
  ASSERT_EQ(test::OpenRegKeyInNativeView(HKEY_LOCAL_MACHINE, L"Software\\Wow6432Node\\TanduTest",
                                         KEY_READ | KEY_SET_VALUE, native),
            ERROR_SUCCESS);
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
  std::wstring text;
  ASSERT_EQ(native.QueryValue(L"guid", type, data), ERROR_SUCCESS);
  ASSERT_TRUE(StringOfValue(type, data, text));
  EXPECT_EQ(text, L"through-32");

  const DWORD one = 1;
  ASSERT_EQ(native.SetDword(L"Install", one), ERROR_SUCCESS);
  EXPECT_EQ(ReadRegInteger(HKEY_LOCAL_MACHINE, kTestKey, L"Install", 0), 1);
}

struct LastCharPosCase {
  std::wstring text;
  wchar_t ch;
  // The search covers the characters before this 1-based position. A negative start, or one past
  // the end, covers the whole text, and 0 covers nothing.
  int start;
  // A 1-based position, or -1 when the character is not found.
  int expected;
};

TEST(LastCharPos, SearchesBackwardsBeforeStart) {
  const std::vector<LastCharPosCase> cases = {
      {L"a\\b\\c", L'\\', -1, 4}, {L"a\\b\\c", L'\\', 6, 4},  {L"a\\b\\c", L'\\', 5, 4},  {L"a\\b\\c", L'\\', 4, 2},
      {L"a\\b\\c", L'\\', 2, -1}, {L"a\\b\\c", L'\\', 1, -1}, {L"a\\b\\c", L'\\', 0, -1}, {L"a\\b\\c", L'\\', 99, 4},
      {L"a\\b\\c", L'\\', -5, 4}, {L"", L'\\', -1, -1},       {L"abc", L'\\', -1, -1},    {L"xAyb", L'a', -1, 2},
      {L"xayb", L'A', -1, 2},     {L"\\", L'\\', -1, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LastCharPos(c.text, c.ch, c.start), c.expected)
        << Narrow(c.text) << " '" << Narrow(std::wstring(1, c.ch)) << "' from " << c.start;
  }
}

}  // namespace
}  // namespace tandu
