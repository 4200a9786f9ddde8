#include <windows.h>
#include <oleauto.h>

#include <cstring>
#include <stdexcept>

#include "app/folders.h"
#include "engine/action_texts.h"
#include "engine/install_actions.h"
#include "sysutil/registry.h"
#include "sysutil/win_handles.h"

namespace tandu {

namespace {

// Today at midnight as days since 1899-12-30.
double Today() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  now.wHour = now.wMinute = now.wSecond = now.wMilliseconds = 0;
  double date = 0;
  SystemTimeToVariantTime(&now, &date);
  return date;
}

}  // namespace

TWriteToRegAction::TWriteToRegAction(TRegValueType AType, HKEY ARoot, std::wstring AKey, std::wstring AName,
                                     bool ADoNotOverwrite)
    : TCommonAction(acRegistry),
      RegValueType(AType),
      Root(ARoot),
      Key(std::move(AKey)),
      Name(std::move(AName)),
      DoNotOverwrite(ADoNotOverwrite) {}

TWriteToRegAction::TWriteToRegAction(HKEY ARoot, std::wstring AKey, std::wstring AName, std::wstring AValueStr,
                                     bool ARemoveBackSlash, bool ADoNotOverwrite, std::wstring AExceptOfValue)
    : TWriteToRegAction(vtString, ARoot, std::move(AKey), std::move(AName), ADoNotOverwrite) {
  ValueStr = std::move(AValueStr);
  RemoveBackSlash = ARemoveBackSlash;
  ExceptOfValueStr = std::move(AExceptOfValue);
}

TWriteToRegAction::TWriteToRegAction(HKEY ARoot, std::wstring AKey, std::wstring AName, int32_t AValueInt,
                                     bool ADoNotOverwrite, int32_t AExceptOfValue)
    : TWriteToRegAction(vtInteger, ARoot, std::move(AKey), std::move(AName), ADoNotOverwrite) {
  ValueInt = AValueInt;
  ExceptOfValueInt = AExceptOfValue;
}

TWriteToRegAction::TWriteToRegAction(HKEY ARoot, std::wstring AKey, std::wstring AName, bool AValueBool,
                                     bool ADoNotOverwrite, bool AExceptOfValue)
    : TWriteToRegAction(vtBoolean, ARoot, std::move(AKey), std::move(AName), ADoNotOverwrite) {
  ValueBool = AValueBool;
  ExceptOfValueBool = AExceptOfValue;
}

TWriteToRegAction::TWriteToRegAction(HKEY ARoot, std::wstring AKey, std::wstring AName, double AValueDate,
                                     bool ADoNotOverwrite, double AExceptOfValue)
    : TWriteToRegAction(vtDate, ARoot, std::move(AKey), std::move(AName), ADoNotOverwrite) {
  ValueDate = AValueDate;
  ExceptOfValueDate = AExceptOfValue;
}

void TWriteToRegAction::ExpandFields() {
  Key = ExpandMacros(Key);
  Name = ExpandMacros(Name);
  ValueStr = ExpandMacros(ValueStr);
}

bool TWriteToRegAction::ValueEqualsExcept() const {
  switch (RegValueType) {
    case vtString:
      return CompareStringW(LOCALE_USER_DEFAULT, 0, ValueStr.c_str(), -1, ExceptOfValueStr.c_str(), -1) ==
             CSTR_EQUAL;
    case vtInteger:
      return ValueInt == ExceptOfValueInt;
    case vtBoolean:
      return ValueBool == ExceptOfValueBool;
    case vtDate:
      return ValueDate == ExceptOfValueDate;
  }
  return false;
}

void TWriteToRegAction::WriteValue(HKEY AKey) const {
  LONG r = ERROR_SUCCESS;
  switch (RegValueType) {
    case vtString:
      r = RegSetValueExW(AKey, Name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(ValueStr.c_str()),
                         static_cast<DWORD>((ValueStr.size() + 1) * sizeof(wchar_t)));
      break;
    case vtInteger:
    case vtBoolean: {
      const DWORD value = RegValueType == vtInteger ? static_cast<DWORD>(ValueInt) : (ValueBool ? 1 : 0);
      r = RegSetValueExW(AKey, Name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
      break;
    }
    case vtDate: {
      // The date of the installation itself; ValueDate only serves the comparison.
      const double today = Today();
      BYTE bytes[sizeof today];
      std::memcpy(bytes, &today, sizeof today);
      r = RegSetValueExW(AKey, Name.c_str(), 0, REG_BINARY, bytes, sizeof bytes);
      break;
    }
  }
  if (r != ERROR_SUCCESS) throw std::runtime_error("registry write failed");
}

bool TWriteToRegAction::Execute() {
  try {
    ExpandFields();
    if (RemoveBackSlash && !ValueStr.empty() && ValueStr.back() == L'\\') ValueStr.pop_back();

    win::RegKey key;
    DWORD disposition = 0;
    if (RegCreateKeyExW(Root, Key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | kRegistryView, nullptr, key.Receive(),
                        &disposition) != ERROR_SUCCESS) {
      return false;
    }
    if (disposition == REG_CREATED_NEW_KEY) {
      AddToUninstallLogEx(UninstallLine(acRegistry, FormatRegLine(Root, Key, L"*")));
    }
    if (!DoNotOverwrite || !RegValueExists(key.Get(), Name) || ValueEqualsExcept()) WriteValue(key.Get());

    const bool present = RegValueExists(key.Get(), Name);
    AddToDetailsEx(DetailsLine(ActionTexts().Installation.WriteToReg, Name, present));
    if (present) AddToUninstallLogEx(UninstallLine(acRegistry, FormatRegLine(Root, Key, Name)));
    return true;
  } catch (...) {
    return false;
  }
}

void TWriteToRegAction::Rollback() {
  try {
    ExpandFields();
    if (!RegKeyExists(Root, Key, false)) return;
    win::RegKey key;
    if (RegOpenKeyExW(Root, Key.c_str(), 0, KEY_ALL_ACCESS | kRegistryView, key.Receive()) == ERROR_SUCCESS &&
        RegValueExists(key.Get(), Name)) {
      RegDeleteValueW(key.Get(), Name.c_str());
    }
  } catch (...) {
  }
}

}  // namespace tandu
