#include "engine/platform_checks.h"

#include <windows.h>

#include <string>

#include "sysutil/registry.h"
#include "sysutil/win_handles.h"

namespace tandu {

namespace {

const wchar_t kPolicy[] = L"SOFTWARE\\Microsoft\\.NETFramework\\policy\\";
const wchar_t kSetup[] = L"SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\";

// A sub-key of the framework's policy key whose name begins with prefix ("v4.").
bool PolicyPrefixExists(const wchar_t* prefix) {
  return RegKeyExists(HKEY_LOCAL_MACHINE, std::wstring(kPolicy) + prefix, true);
}

bool InstallFlagSet(const std::wstring& key) { return ReadRegInteger(HKEY_LOCAL_MACHINE, key, L"Install", -1) == 1; }

bool ActiveSetupVersionIn(const wchar_t* component, std::initializer_list<const wchar_t*> versions) {
  const std::wstring version =
      ReadRegString(HKEY_LOCAL_MACHINE,
                    std::wstring(L"Software\\Microsoft\\Active Setup\\Installed Components\\") + component, L"Version");
  for (const wchar_t* v : versions) {
    if (version == v) return true;
  }
  return false;
}

bool DotNet1Installed() {
  return PolicyPrefixExists(L"v1.") ||
         ActiveSetupVersionIn(L"{FDC11A6F-17D1-48f9-9EA3-9051954BAA24}", {L"1.0.3705.3", L"1.0.3705.2"}) ||
         ActiveSetupVersionIn(L"{78705f0d-e8db-4b2d-8193-982bdda15ecd}",
                              {L"1.0.3705.3", L"1.0.3705.2", L"1.0.3705.1", L"1.0.3705.0"}) ||
         InstallFlagSet(L"\\SOFTWARE\\Wow6432Node\\Microsoft\\NET Framework Setup\\NDP\\v1.1.4322") ||
         InstallFlagSet(std::wstring(kSetup) + L"v1.1.4322");
}

bool DotNet2Installed() {
  return PolicyPrefixExists(L"v2.") || InstallFlagSet(L"Software\\Microsoft\\NET Framework Setup\\NDP\\v2.0.50727");
}

bool DotNet3Installed() {
  return PolicyPrefixExists(L"v3.") || InstallFlagSet(std::wstring(kSetup) + L"v3.0") ||
         InstallFlagSet(std::wstring(kSetup) + L"v3.5");
}

bool DotNet4Installed() {
  return PolicyPrefixExists(L"v4.") || InstallFlagSet(std::wstring(kSetup) + L"v4\\Client") ||
         InstallFlagSet(std::wstring(kSetup) + L"v4\\Full");
}

}  // namespace

bool IsWow64() {
  using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, PBOOL);
  // kernel32 is always loaded; looked up at run time because older systems lack the export.
  const auto isWow64Process = win::Proc<IsWow64ProcessFn>(::GetModuleHandleW(L"kernel32.dll"), "IsWow64Process");
  BOOL wow64 = FALSE;
  return isWow64Process && isWow64Process(::GetCurrentProcess(), &wow64) && wow64;
}

// Pointer size settles it for a 64-bit process; a 32-bit one has 4-byte pointers and needs the
// WOW64 test.
TWinBit GetWinBit() { return (sizeof(void*) == 8 || IsWow64()) ? wb64 : wb32; }

bool IsDotNetInstalled(TDotNetVersion AVersion) {
  switch (AVersion) {
    case dNAll: return true;
    case dNv1: return DotNet1Installed();
    case dNv2: return DotNet2Installed();
    case dNv3: return DotNet3Installed();
    case dNv4: return DotNet4Installed();
  }
  return false;
}

// With v2 and v4 asked and only v4 present, AAll stops at v2 with false, while the other mode goes
// on to v4 and answers true.
bool DotNetVersionsInstalled(const TDotNetVersions& AVersions, bool AAll) {
  // Ordinals 5 to 7 fit the set but name no version; they count as absent.
  for (unsigned ordinal = 0; ordinal < 8; ++ordinal) {
    if (!AVersions.Contains(ordinal)) continue;
    const bool present = IsDotNetInstalled(static_cast<TDotNetVersion>(ordinal));
    if (AAll && !present) return false;
    if (!AAll && present) return true;
  }
  return AAll;
}

}  // namespace tandu
