// The installation statistics report sent by the wizard's finish step.
#pragma once

#include <string>

namespace tandu {

// The statistics endpoint: "http://" + the build's statistics host + "/desktop_stats.jsp".
// Main thread; tests point it at a local server.
extern std::wstring StatsEndpoint;

// The build tag: the source tag followed by the build number ("Lumo121323689").
std::wstring BuildTag();

// The report's address: `endpoint`, "?" unless it already ends in one, then install, build, tb,
// langdesk, updated ("True"/"False") and guid, joined by "&", values as given (not encoded).
std::wstring InstallStatsAddress(const std::wstring& endpoint, const std::wstring& langCode,
                                 const std::wstring& toolbar, bool updated, const std::wstring& machineId);

// The machine identifier: HKLM "Software\Tandu" value "guid" (32-bit view). When it is missing
// or empty a new GUID is made and stored there (stored even when empty, so a later report
// tries again).
std::wstring MachineIdentifier();

// Reports one installation to StatsEndpoint with one GET and ignores the answer; every failure
// is silent. Returns within the request's deadline (see HttpGetText), dispatching the calling
// thread's messages while it waits, so the wizard keeps answering.
void SendInstallStats(const std::wstring& ALangCode, const std::wstring& AToolbar, bool AUpdated);

}  // namespace tandu
