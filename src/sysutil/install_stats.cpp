/*
 * Takes the finish step's report and drops it, sending nothing anywhere.
 */
#include "sysutil/install_stats.h"

namespace tandu {

void SendInstallStats(const std::wstring&, const std::wstring&, bool) {}

}  // namespace tandu
