// Linked into a test build of the setup (TanduSetupClientStays.exe): the close of a running
// client ends no process, as on a system where the client cannot be terminated (Wine terminates
// whatever it is asked to). The test ends the client itself when the setup should find it gone.
#include <windows.h>

#include "sysutil/close_application.h"

namespace {

bool CannotEnd(HANDLE) { return false; }

// Before wWinMain: the services are a plain struct, replaced during static initialisation.
[[maybe_unused]] const bool kInstalled = (tandu::CloseApplicationServices.terminate = CannotEnd, true);

}  // namespace
