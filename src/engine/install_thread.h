// The install worker.
#pragma once

#include "engine/install_thread_base.h"
#include "engine/payload_session.h"

namespace tandu {

// Brings the payload to disk first (the library written and loaded once, the archive opened
// once from the own resource, every item the copy actions need extracted in one pass into
// TempDir), then removes an earlier installation when this is an update, runs InstallActions in
// order (the copy actions place their staged items), removes TempDir, and tells the wizard its
// end. When the payload cannot be brought to disk, nothing is removed and nothing installed.
class TInstallThread : public TCommonInstallThread {
 public:
  TInstallThread(InstallProgressView* AForm, TInstallProc AInstallToolbarProc, TInstallProc AInstallAddonProc,
                 HWND AHandleMes, std::vector<std::wstring>* AVerList, bool AFreeOnTerminate, bool AIsUpdating);

 protected:
  void Execute() override;

 private:
  // Opens the payload and stages the items of every copy action that will run; fills APlan
  // (per action index: its staged item, or null). False when the payload is not in place.
  bool StagePayload(PayloadSession& APayload, PayloadPlan& APlan, std::vector<StagedPayloadItem*>& AStaged);
  void RunActions(const std::vector<std::wstring>& AVerList, const std::vector<StagedPayloadItem*>& AStaged);
};

}  // namespace tandu
