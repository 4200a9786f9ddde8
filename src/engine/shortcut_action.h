// The action that creates one shell link.
#pragma once

#include <string>

#include "engine/install_actions.h"

namespace tandu {

// The texts may contain macros; Execute and Rollback replace them with the expanded ones, so the
// fields read differently afterwards.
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
};

}  // namespace tandu
