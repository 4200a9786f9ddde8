// The installed client as this run sees it: how it is found and how it is to be started at the end.
// Main thread only.
#pragma once

#include <string>
#include <vector>

namespace tandu {

extern bool LaunchNoRestart;   // pass "-norestart" to the client
extern bool LaunchAsUpdate;    // start the client with "-update"
extern bool InstallSucceeded;  // the installation completed; false: the client is not started

// Whether the earlier installation recorded in PrevInstallDir holds the installed client. A
// recorded folder without it (an installation that failed, a folder removed by hand), or one whose
// setup run has not ended its transaction, is no installation to update.
bool RecordedInstallationHoldsClient();

// The client's executable in the recorded installation's folder and in the installation folder
// (one entry when they are the same): the copies a run closes before it changes those folders.
// A program of the client's name anywhere else is left alone.
std::vector<std::wstring> ClientImagePaths();

}  // namespace tandu
