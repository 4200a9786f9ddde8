// Removing what an installation leaves on this machine, so the next run is a first one.
#pragma once

namespace tandu::test {

// Closes a running client, then removes the installation folder (InstallDir), the Start menu
// folder, the desktop and favorites links, the file operations pending below InstallDir, the
// product's and the uninstall entry's keys, the stand-in extension's key and the client's Run
// value. What is missing is skipped. Needs the folder globals (InitFolders or a test's own).
void RemoveInstallation();

}  // namespace tandu::test
