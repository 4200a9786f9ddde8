// The action that creates one folder.
#pragma once

#include <string>

#include "engine/install_actions.h"

namespace tandu {

class TCreateDirAction : public TCommonAction {
 public:
  TCreateDirAction(std::wstring ADir, bool AShowDetails, bool ANoUpdate);
  // Raises when creating the folder raises; the install worker then ends the run as failed.
  bool Execute() override;
  void Rollback() override;

  std::wstring Dir;
  bool ShowDetails;
};

}  // namespace tandu
