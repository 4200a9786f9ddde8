// The action that creates one folder.
#pragma once

#include <string>

#include "engine/install_actions.h"

namespace tandu {

// A folder whose path begins with a per-user folder macro ("$APPDATA$Tandu", "$SMPROGRAMS$Tandu")
// is made only inside the user's profile with no link on the way, through the held folders
// (PerUserFolder); otherwise Execute fails with its details line. Rollback removes it only there,
// and only when empty.
class TCreateDirAction : public TCommonAction {
 public:
  TCreateDirAction(std::wstring ADir, bool AShowDetails, bool ANoUpdate);
  // Raises when creating the folder raises; the install worker then ends the run as failed.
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
