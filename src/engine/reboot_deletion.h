// Moving locked files aside under a backup name and scheduling files and folders for deletion
// at the next start of Windows. No state apart from the test hook; callable from any thread.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tandu {

// Moves APath to the first free name of X.bak, X.(2).bak, X.(3).bak, ... and answers that name.
// A failing move is not reported (the file then stays where it was). With ADeleteOnReboot the
// backup name is scheduled for deletion at the next start, only when the move worked.
std::wstring RenameToBackup(const std::wstring& APath, bool ADeleteOnReboot);

// Schedules a file or a folder (AIsFile false; a trailing "\" is ignored) for deletion at the next
// start, through the system's pending-operations list. When that is refused, a file that exists
// gets two RunOnce commands under HKEY_LOCAL_MACHINE (named <file name>_9x and _NT, or _(n)_9x
// and _(n)_NT when taken) that delete it at the next logon. False when neither takes it.
// Never throws.
bool DeleteOnReboot(const std::wstring& APath, bool AIsFile);

// Schedules `source` to be moved over `target` (replacing it) at the next start, through the
// system's pending-operations list. False when the list refuses it.
bool ReplaceOnReboot(const std::wstring& source, const std::wstring& target);

// Moves APath to a backup name and schedules whichever name the file ends up under.
bool RenameAndDeleteOnReboot(const std::wstring& APath);

// Takes back every deletion of `path` itself that this process scheduled (pending-operations
// entries and RunOnce commands), so that a new file put at `path` survives the restart. Entries
// of other programs are left alone. True when none of ours remains.
bool WithdrawDeletionOnReboot(const std::wstring& path);

// Withdraws every pending operation of any run (ours, an earlier setup's) that names `path` as
// its source or its target, and our RunOnce commands for it: a file put at `path` now is neither
// deleted nor replaced nor moved away at the next start. True when none remains.
bool WithdrawPendingOperationsNaming(const std::wstring& path);
// The same for several paths, the pending-operations list read and written once.
bool WithdrawPendingOperationsNaming(const std::vector<std::wstring>& paths);

// The system calls the helpers above make. Tests replace one (test::SavedGlobals restores it) to
// show what Wine never gives; only while no helper runs.
struct RebootDeletionCalls {
  // Adds to the pending-operations list (MoveFileExW), for deletions and moves.
  BOOL(WINAPI* queueDeletion)(LPCWSTR, LPCWSTR, DWORD);
};
extern RebootDeletionCalls RebootDeletionServices;

}  // namespace tandu
