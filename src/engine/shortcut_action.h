// The action that creates one shell link.
#pragma once

#include <string>

#include "engine/install_actions.h"
#include "sysutil/win_handles.h"

namespace tandu {

// A link whose path begins with a per-user folder ("$DESKTOP$", "$SMPROGRAMS$", "$FAVORITES$",
// "$APPDATA$", "$PROFILE$", which the user's own settings may point anywhere) is made, replaced
// or deleted only when its folder lies inside the user's profile with no link on the way; the
// folder is held meanwhile. Otherwise Execute fails with its details line and Rollback leaves it.
class TCreateShortCutAction : public TCommonAction {
 public:
  TCreateShortCutAction(std::wstring AShortCut, std::wstring AFileName, std::wstring AParams, std::wstring AIcoFile,
                        int AIcoIndex, bool ANoUpdate);
  bool Execute() override;
  void Rollback() override;

  std::wstring Shortcut;
  std::wstring FileName;
  std::wstring Params;
  std::wstring IcoFile;
  int IcoIndex;

 private:
  void ExpandFields();
  // The link's folder, made where missing; for a per-user link held, and empty where it may not be
  // worked in.
  win::Handle HoldLinkFolder() const;

  bool FPerUserFolder;  // the link's path begins with a per-user folder macro
};

}  // namespace tandu
