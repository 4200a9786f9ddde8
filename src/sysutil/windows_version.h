// The version of Windows the program runs on, as the system reports it to this program.
#pragma once

namespace tandu {

// True on Windows Vista and later (major version above 5); false when the version query fails.
bool IsVistaOrLater();

}  // namespace tandu
