// The kinds of wizard page and the process-wide page list the wizard walks through.
#pragma once

#include <vector>

namespace tandu {

enum TInstallPage : int {
  ipWelcome = 0,
  ipLicence = 1,
  ipComponents = 2,
  ipToolbar = 3,
  ipAddon = 4,
  ipLocation = 5,
  ipReport = 6,
  ipProgress = 7,
  ipFinish = 8,
};
using TInstallPages = std::vector<TInstallPage>;

// Welcome, location, progress: filled before any window exists. Main thread.
extern TInstallPages InstallPages;

void AddInstallPage(TInstallPages& AList, TInstallPage APage);
// The entry at APosition, or ipWelcome past the end.
TInstallPage InstallPageAt(int APosition);
int LastInstallPageIndex();
TInstallPage LastInstallPage();
// Offset 0: the index of APage's first entry. Otherwise that index plus AOffset, true only when it
// lies within the list (and is at most 255). AIndex is written only on success.
bool FindInstallPageIndex(TInstallPage APage, int AOffset, int& AIndex);
bool InstallPageAtOffset(TInstallPage APage, int AOffset, TInstallPage& ANext);
// The page after (AForward) or before APage.
bool AdjacentInstallPage(TInstallPage APage, bool AForward, TInstallPage& ANext);

}  // namespace tandu
