// The system's list of file operations pending for the next start, as the tests see it.
#pragma once

#include <string>
#include <vector>

namespace tandu::test {

// Paths (without the "\??\" prefix) queued for deletion, in the list's order.
std::vector<std::wstring> PendingDeletions();

// The queued deletions whose path begins with prefix (letter case ignored), in the list's order.
std::vector<std::wstring> PendingDeletionsUnder(const std::wstring& prefix);

// Removes every pending operation whose path begins with prefix; leaves the others.
void RemovePendingUnder(const std::wstring& prefix);

// Removes on destruction what a test queued below its folder.
class PendingCleanup {
 public:
  explicit PendingCleanup(std::wstring prefix) : prefix_(std::move(prefix)) {}
  ~PendingCleanup() { RemovePendingUnder(prefix_); }
  PendingCleanup(const PendingCleanup&) = delete;
  PendingCleanup& operator=(const PendingCleanup&) = delete;

 private:
  std::wstring prefix_;
};

}  // namespace tandu::test
