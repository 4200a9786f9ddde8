// Removing what an installation leaves on this machine, so the next run is a first one.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tandu::test {

// The client's launch batch folders (Tandu-tmp-N) under the system's temporary folder: each
// goes when its launch has ended.
std::set<std::wstring> LaunchBatchFolders();
// Waits until every launch batch folder that is not in before is gone.
::testing::AssertionResult WaitForLaunchesToEnd(const std::set<std::wstring>& before);

// Closes a running client, then removes the installation folder (InstallDir), the Start menu
// folder, the desktop and favorites links, the file operations pending below InstallDir, the
// product's and the uninstall entry's keys, the stand-in extension's key and the client's Run
// value. What is missing is skipped. Needs the folder globals (InitFolders or a test's own).
void RemoveInstallation();

}  // namespace tandu::test
