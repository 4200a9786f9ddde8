#include "engine/registry_action.h"

#include <windows.h>
#include <oleauto.h>

#include "core/folders.h"
#include "engine/action_texts.h"
#include "engine/install_actions.h"
#include "sysutil/failure_boundary.h"
#include "sysutil/registry.h"

namespace tandu {

namespace {

// Today at midnight as days since 1899-12-30.
double Today() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  // With the time of day cleared the result is a whole number: any moment on 1900-01-01 gives 2.0.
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

// Rollback calls this as well as Execute, so it also works on an action that was not executed
// before. The results replace the fields' texts; ExceptOfValueStr is compared as it was passed in.
void TWriteToRegAction::ExpandFields() {
  Key = ExpandMacros(Key);
  Name = ExpandMacros(Name);
  ValueStr = ExpandMacros(ValueStr);
}

bool TWriteToRegAction::ValueEqualsExcept() const {
  switch (RegValueType) {
    case vtString:
      return CompareStringW(LOCALE_USER_DEFAULT, 0, ValueStr.c_str(), -1, ExceptOfValueStr.c_str(), -1) == CSTR_EQUAL;
    case vtInteger: return ValueInt == ExceptOfValueInt;
    case vtBoolean: return ValueBool == ExceptOfValueBool;
    case vtDate: return ValueDate == ExceptOfValueDate;
  }
  return false;
}

LSTATUS TWriteToRegAction::WriteValue(RegKey& AKey) const {
  switch (RegValueType) {
    case vtString: return AKey.SetString(Name, ValueStr);
    case vtInteger: return AKey.SetDword(Name, static_cast<DWORD>(ValueInt));
    case vtBoolean: return AKey.SetDword(Name, ValueBool ? 1 : 0);
    case vtDate: {
      // The date of the installation itself; ValueDate only serves the comparison.
      const double today = Today();
      return AKey.SetValue(Name, REG_BINARY, &today, sizeof today);
    }
  }
  return ERROR_INVALID_PARAMETER;
}

bool TWriteToRegAction::Execute() {
  return AtActionExecute([&]() -> bool {
    ExpandFields();
    // Done after the expansion, because the backslash may come from a macro's text. One is
    // removed: "C:\App\" becomes "C:\App".
    if (RemoveBackSlash && !ValueStr.empty() && ValueStr.back() == L'\\') ValueStr.pop_back();

    RegKey key;
    bool created = false;
    if (key.Create(Root, Key, KEY_QUERY_VALUE | KEY_SET_VALUE, &created) != ERROR_SUCCESS) return false;
    // Logged before the value is written, so a key created here is on record even when the write
    // fails.
    if (created) AddToUninstallLogEx(UninstallLine(acRegistry, FormatRegLine(Root, Key, L"*")));
    // With DoNotOverwrite and an existing value of 0, a new ValueInt of 1 is written only if
    // ExceptOfValueInt is 1 too.
    if (!DoNotOverwrite || !key.ValueExists(Name) || ValueEqualsExcept()) {
      if (WriteValue(key) != ERROR_SUCCESS) return false;
    }

    // Asked again after the write; a value that was kept because of DoNotOverwrite is present as
    // well and gets its uninstall line too.
    const bool present = key.ValueExists(Name);
    AddToDetailsEx(DetailsLine(ActionTexts().Installation.WriteToReg, Name, present));
    if (present) AddToUninstallLogEx(UninstallLine(acRegistry, FormatRegLine(Root, Key, Name)));
    return true;
  });
}

// Removes the value by its name and leaves the key in place, also when Execute created it.
void TWriteToRegAction::Rollback() {
  AtGuardedStep([&] {
    ExpandFields();
    if (!RegKeyExists(Root, Key, false)) return;
    RegKey key;
    if (key.Open(Root, Key, KEY_QUERY_VALUE | KEY_SET_VALUE) == ERROR_SUCCESS && key.ValueExists(Name)) {
      key.DeleteValue(Name);
    }
  });
}

}  // namespace tandu
