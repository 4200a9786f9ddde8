// The action that creates one folder, and the installation folder that a run makes or checks and
// then holds.
#pragma once

#include <windows.h>

#include <stdexcept>
#include <string>

#include "engine/install_actions.h"
#include "sysutil/folder_security.h"
#include "sysutil/win_handles.h"

namespace tandu {

// The installation folder of a run, made or checked and then held open (never through a link)
// until Release or its end. One thread uses one at a time (the install worker's).
class InstallFolderHold {
 public:
  // Takes `dir` for the run: a folder that does not exist is made new (CreateInstallFolderNew:
  // owner the Administrators, the administrators' list, never through a link); one that exists,
  // or whose name someone took at that moment, must pass CheckInstallFolder. Then it is opened
  // with OpenFolderNoLink and checked once more through that handle, which is held. kNone on
  // success; otherwise nothing is held and the refusal names why. Call it on the worker's thread
  // just before the work starts (the wizard's page checked the folder earlier, and it may have
  // changed since).
  FolderRefusal Take(const std::wstring& dir);

  // Whether `dir` (delimiter or not, letters in any case) is the folder held.
  bool Holds(const std::wstring& dir) const;
  // The held folder's handle (FILE_LIST_DIRECTORY, FILE_TRAVERSE, READ_CONTROL; others keep every
  // sharing), or null.
  HANDLE Handle() const { return handle_.Get(); }
  // Whether Take made the folder (an uninstall may remove it) rather than found it.
  bool Made() const { return made_; }
  void Release();

 private:
  win::Handle handle_;
  std::wstring path_;
  bool made_ = false;
};

// The run's installation folder (InstallDir's): the install worker takes it before its work
// starts and releases it at its end (an uninstall can then remove the folder). Worker thread.
extern InstallFolderHold InstallFolder;

// Raised by the action of the installation folder when the folder is refused: nothing may be put
// there, and the install worker ends the run as failed.
class InstallFolderRefused : public std::runtime_error {
 public:
  explicit InstallFolderRefused(FolderRefusal why)
      : std::runtime_error("the installation folder is refused"), Why(why) {}
  FolderRefusal Why;
};

// A folder whose path begins with a per-user folder macro ("$APPDATA$Tandu", "$SMPROGRAMS$Tandu")
// is made only inside the user's profile with no link on the way, through the held folders
// (PerUserFolder); otherwise Execute fails with its details line. Rollback removes it only there,
// and only when empty.
class TCreateDirAction : public TCommonAction {
 public:
  TCreateDirAction(std::wstring ADir, bool AShowDetails, bool ANoUpdate);
  // For the installation folder (InstallDir): the run's hold (InstallFolder) when the worker
  // took it, else the folder is taken here for the action's time (made new or checked, as Take
  // does); a refusal writes the failure line and raises InstallFolderRefused. Other folders are
  // made with their parents. Raises when creating the folder raises; the install worker then ends
  // the run as failed.
  bool Execute() override;
  void Rollback() override;
  // Whether Dir begins with a per-user folder macro (the user's settings decide where it is).
  bool PerUserFolder() const { return FPerUserFolder; }

  std::wstring Dir;
  bool ShowDetails;

 private:
  bool ExecutePerUser();

  bool FPerUserFolder;
};

}  // namespace tandu
