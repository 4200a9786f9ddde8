// The install worker.
#pragma once

#include "engine/install_actions.h"
#include "engine/install_thread_base.h"
#include "engine/install_transaction.h"
#include "engine/payload_session.h"

namespace tandu {

// Brings the payload to disk first (the library written and loaded once, the archive opened
// once from the own resource, every item the copy actions need extracted in one pass into
// TempDir), then removes an earlier installation when this is an update, runs InstallActions in
// order (the copy actions place their staged items), removes TempDir, and tells the wizard its
// end. When the payload cannot be brought to disk, nothing is removed and nothing installed.
// The removal and the actions are one transaction (install_transaction.h): OK only once it is
// committed; any failure rolls it back.
class TCopyFileAction;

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
  // The update's removal and the actions in one transaction; true once it is committed.
  bool RunTransaction(InstallTransaction& ATransaction, std::vector<std::wstring>& AVerList,
                      const std::vector<StagedPayloadItem*>& AStaged);
  // Begins the transaction in InstallDir; a details line says when it cannot.
  bool BeginTransaction(InstallTransaction& ATransaction, const std::vector<RegistryPlace>& APlaces, bool AMadeFolder);
  // Journals what the action is about to make outside the copy actions' own steps (a folder, a
  // shortcut) in the begun transaction.
  bool JournalAction(InstallTransaction& ATransaction, TCommonAction& AAction);
  // False when the journal could not be written (the run must roll back); failed actions set
  // FFilesFailed.
  bool RunActions(InstallTransaction& ATransaction, const std::vector<std::wstring>& AVerList,
                  const std::vector<StagedPayloadItem*>& AStaged);
  // Registers the libraries the copy actions placed in one pass, each action writing its line
  // from its own answer, and empties the list.
  void RegisterPlacedServers(std::vector<TCopyFileAction*>& AServers, const std::vector<std::wstring>& AVerList);
};

// The registry values (and whole keys) an installation or update may change: the product key, the
// uninstall entry, every value the uninstall list removes and every value the actions write.
std::vector<RegistryPlace> TransactionRegistryPlaces();

}  // namespace tandu
