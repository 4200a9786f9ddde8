// The action that writes one registry value.
#pragma once

#include <windows.h>

#include <string>

#include "engine/install_actions.h"

namespace tandu {

class RegKey;

// The type decides the storage: text for vtString, a DWORD for vtInteger and vtBoolean, binary
// data for vtDate.
enum TRegValueType { vtString, vtInteger, vtBoolean, vtDate };

// Holds the fields of all value types side by side; a constructor fills those that belong to
// RegValueType and the others keep their defaults. Key, Name and ValueStr may contain macros until
// Execute or Rollback replaces them with the expanded text.
class TWriteToRegAction : public TCommonAction {
 public:
  TWriteToRegAction(HKEY ARoot, std::wstring AKey, std::wstring AName, std::wstring AValueStr, bool ARemoveBackSlash,
                    bool ADoNotOverwrite, std::wstring AExceptOfValue);
  TWriteToRegAction(HKEY ARoot, std::wstring AKey, std::wstring AName, int32_t AValueInt, bool ADoNotOverwrite,
                    int32_t AExceptOfValue);
  TWriteToRegAction(HKEY ARoot, std::wstring AKey, std::wstring AName, bool AValueBool, bool ADoNotOverwrite,
                    bool AExceptOfValue);
  // Dates are days since 1899-12-30.
  TWriteToRegAction(HKEY ARoot, std::wstring AKey, std::wstring AName, double AValueDate, bool ADoNotOverwrite,
                    double AExceptOfValue);
  bool Execute() override;
  void Rollback() override;

  TRegValueType RegValueType;
  HKEY Root;
  std::wstring Key;
  std::wstring Name;
  std::wstring ValueStr;
  int32_t ValueInt = 0;
  bool ValueBool = false;
  double ValueDate = 0;
  // If the new value equals the exception value of its type, DoNotOverwrite does not hold and an
  // existing value is replaced.
  std::wstring ExceptOfValueStr;
  int32_t ExceptOfValueInt = 0;
  bool ExceptOfValueBool = false;
  double ExceptOfValueDate = 0;
  bool RemoveBackSlash = false;
  bool DoNotOverwrite;

 private:
  // The public constructors delegate to this one, which sets what all types share.
  TWriteToRegAction(TRegValueType AType, HKEY ARoot, std::wstring AKey, std::wstring AName, bool ADoNotOverwrite);
  void ExpandFields();
  bool ValueEqualsExcept() const;
  LSTATUS WriteValue(RegKey& AKey) const;  // the system's code
};

}  // namespace tandu
