// What every copy-action test sets up: TempDir redirected to a fresh folder (restored
// afterwards), a fresh target folder whose scheduled deletions are taken back at the end, and
// copy actions into it with their reports collected.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/folders.h"
#include "engine/copy_file_action.h"
#include "engine/install_actions.h"
#include "pending_operations.h"
#include "saved_globals.h"
#include "test_support.h"

namespace tandu::test {

// Collects what an action reports.
struct Logs {
  std::vector<std::string> details, uninstall;
  void Attach(TCommonAction& action) {
    action.AddToDetails = [this](const std::wstring& line) { details.push_back(Narrow(line)); };
    action.AddToUninstallLog = [this](const std::wstring& line) { uninstall.push_back(Narrow(line)); };
  }
};

// A copy action with its reports collected from the start.
struct ReportedCopy {
  explicit ReportedCopy(std::unique_ptr<TCopyFileAction> made) : owned(std::move(made)), action(*owned) {
    logs.Attach(action);
  }
  ReportedCopy(const ReportedCopy&) = delete;
  ReportedCopy& operator=(const ReportedCopy&) = delete;

  std::unique_ptr<TCopyFileAction> owned;
  TCopyFileAction& action;
  Logs logs;
};

class CopyActionFixture : public ::testing::Test {
 protected:
  CopyActionFixture() { TempDir = temp_.Path(); }

  const std::wstring& Dir() const { return target_.Path(); }
  // A copy of the archive item (the target's own name when item is "") to name under Dir().
  std::unique_ptr<TCopyFileAction> Make(const std::wstring& name, const std::wstring& item = L"", bool reg = false,
                                        TWinBit width = wbAll, TDotNetVersions dotNet = {}) const {
    return std::make_unique<TCopyFileAction>(L"FILE0", Dir(), name, item, reg, width, dotNet, true);
  }

 private:
  SavedGlobals<std::wstring> savedTemp_{TempDir};  // first made, last restored
  ScratchDir temp_{L"temp"};
  ScratchDir target_{L"target"};
  PendingCleanup pending_{target_.Path()};
};

}  // namespace tandu::test
