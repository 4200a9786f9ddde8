/*
 * Holds the ordered page list and answers which page stands at, before or after another. The
 * neighbour queries all go through FindInstallPageIndex, which does the range check, so their
 * callers learn of either end of the list by a false result.
 */
#include "wizard/install_pages.h"

#include <cstddef>

namespace tandu {

namespace {

TInstallPages DefaultPages() {
  TInstallPages pages;
  AddInstallPage(pages, ipWelcome);
  AddInstallPage(pages, ipLocation);
  AddInstallPage(pages, ipProgress);
  return pages;
}

}  // namespace

TInstallPages InstallPages = DefaultPages();

void AddInstallPage(TInstallPages& AList, TInstallPage APage) { AList.push_back(APage); }

// Negative positions are caught too: for an empty list LastInstallPage asks for position -1 and
// gets ipWelcome.
TInstallPage InstallPageAt(int APosition) {
  if (APosition < 0 || APosition >= static_cast<int>(InstallPages.size())) return ipWelcome;
  return InstallPages[static_cast<std::size_t>(APosition)];
}

int LastInstallPageIndex() { return static_cast<int>(InstallPages.size()) - 1; }

TInstallPage LastInstallPage() { return InstallPageAt(LastInstallPageIndex()); }

// In the default list ipProgress has index 2, so offset 1 gives 3, past the last index, and the
// answer is false.
bool FindInstallPageIndex(TInstallPage APage, int AOffset, int& AIndex) {
  int found = -1;
  for (std::size_t i = 0; i < InstallPages.size(); ++i) {
    if (InstallPages[i] == APage) {
      found = static_cast<int>(i);
      break;
    }
  }
  if (found < 0) return false;
  const int index = found + AOffset;
  if (index < 0 || index > LastInstallPageIndex() || index > 255) return false;
  AIndex = index;
  return true;
}

bool InstallPageAtOffset(TInstallPage APage, int AOffset, TInstallPage& ANext) {
  int index = 0;
  if (!FindInstallPageIndex(APage, AOffset, index)) return false;
  ANext = InstallPageAt(index);
  return true;
}

bool AdjacentInstallPage(TInstallPage APage, bool AForward, TInstallPage& ANext) {
  return InstallPageAtOffset(APage, AForward ? 1 : -1, ANext);
}

}  // namespace tandu
