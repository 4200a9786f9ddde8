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

std::wstring InstallStatsAddress(const std::wstring& endpoint, const std::wstring& langCode,
                                 const std::wstring& toolbar, bool updated, const std::wstring& machineId) {
  std::wstring address = endpoint;
  if (!address.empty() && address.back() != L'?') address += L'?';
  address += L"install=true&";
  address += L"build=" + BuildTag() + L"&";
  address += L"tb=" + toolbar + L"&";
  address += L"langdesk=" + langCode + L"&";
  address += std::wstring(L"updated=") + (updated ? L"True" : L"False") + L"&";
  address += L"guid=" + machineId;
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
