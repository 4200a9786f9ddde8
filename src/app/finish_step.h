// The wizard's two ways out. Main thread only.
#pragma once

namespace tandu {

// The finish step, run when the wizard moves forward from its last page (whatever the worker
// reported): the statistics report in the current translation's language, updated when an
// earlier installation was found, then, when InstallSucceeded, the client's launch as
// LaunchAsUpdate and LaunchNoRestart say. False when something raised.
bool FinishInstallation();

// Called after the user confirmed cancelling; there is nothing to undo. Always true.
bool CancelInstallation();

}  // namespace tandu
