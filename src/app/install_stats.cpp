/*
 * Builds the address of the installation report from the endpoint, the build tag and the machine
 * identifier, and requests it with one GET. The identifier is read from the registry; a new one is
 * written there so that later reports can carry the same value.
 */
#include "app/install_stats.h"

#include <windows.h>

#include "core/folders.h"
#include "build_settings.h"
#include "core/product.h"
#include "sysutil/guid.h"
#include "sysutil/http_get.h"
#include "sysutil/registry.h"

namespace tandu {

namespace {

const wchar_t* const kBuildNumber = L"121323689";
const wchar_t* const kMachineIdValue = L"guid";

}  // namespace

std::wstring StatsEndpoint = std::wstring(L"http://") + kStatsHost + L"/desktop_stats.jsp";

std::wstring BuildTag() { return std::wstring(SourceTag) + kBuildNumber; }

std::wstring InstallStatsAddress(const std::wstring& AEndpoint, const std::wstring& ALangCode,
                                 const std::wstring& AToolbar, bool AUpdated, const std::wstring& AMachineId) {
  std::wstring address = AEndpoint;
  if (!address.empty() && address.back() != L'?') address += L'?';
  address += L"install=true&";
  address += L"build=" + BuildTag() + L"&";
  address += L"tb=" + AToolbar + L"&";
  address += L"langdesk=" + ALangCode + L"&";
  address += std::wstring(L"updated=") + (AUpdated ? L"True" : L"False") + L"&";
  address += L"guid=" + AMachineId;
  return address;
}

std::wstring MachineIdentifier() {
  std::wstring id = ReadRegString(HKEY_LOCAL_MACHINE, ProductKey, kMachineIdValue);
  if (id.empty()) {
    id = NewGuidString();
    WriteRegString(HKEY_LOCAL_MACHINE, ProductKey, kMachineIdValue, id);
  }
  return id;
}

void SendInstallStats(const std::wstring& ALangCode, const std::wstring& AToolbar, bool AUpdated) {
  // The identifier is settled before the request goes out, so a first report can write to the
  // registry.
  HttpGetText(InstallStatsAddress(StatsEndpoint, ALangCode, AToolbar, AUpdated, MachineIdentifier()));
}

}  // namespace tandu
