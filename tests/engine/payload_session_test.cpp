// One payload pass for many copy actions: the library loaded once, the archive opened once from
// memory, every item extracted in one call, and each action keeping its own code.
#include "engine/copy_file_action.h"
#include "engine/payload_session.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>

#include "copy_action_fixture.h"
#include "core/folders.h"
#include "engine/install_actions.h"
#include "engine/reboot_deletion.h"
#include "pending_operations.h"
#include "sysutil/folder_security.h"
#include "sysutil/system_paths.h"
#include "saved_globals.h"
#include "test_support.h"

using namespace tandu;
using tandu::test::Narrow;
using tandu::test::ReadFileBytes;

namespace {

// What one action of a run did.
struct Outcome {
  bool result = false;
  std::vector<std::string> details;
};

class PayloadPass : public tandu::test::CopyActionFixture {
 protected:
  void SetUp() override { archive_ = ReadFileBytes(tandu::test::ExeDir() + L"actions.7z"); }

  void Add(const std::wstring& name, const std::wstring& item = L"") { actions_.push_back(Make(name, item)); }

  // Stages every action's item in one pass over the archive bytes, then runs the actions in
  // order, as the install worker does.
  std::vector<Outcome> Run(const std::string& archive) {
    std::vector<Outcome> outcomes(actions_.size());
    PayloadSession session;
    EXPECT_EQ(session.Open(TempDir, L"LZMALIB", archive), kExtractOK);
    PayloadPlan plan;
    std::vector<StagedPayloadItem*> staged;
    for (const auto& action : actions_) staged.push_back(plan.Add(session, action->PlannedItem()));
    EXPECT_TRUE(plan.Stage(session, TempDir + L"Payload\\"));
    session.Close();
    for (size_t i = 0; i < actions_.size(); ++i) {
      actions_[i]->StagedItem = staged[i];
      actions_[i]->AddToDetails = [&outcomes, i](const std::wstring& line) {
        outcomes[i].details.push_back(Narrow(line));
      };
      outcomes[i].result = actions_[i]->Execute();
      actions_[i]->StagedItem = nullptr;
    }
    return outcomes;
  }

  // The file with earlier bytes, held open as a running program holds it (others may only read).
  static win::Handle HoldOldFile(const std::wstring& path) {
    tandu::test::WriteFileBytes(path, "old");
    return tandu::test::OpenHeld(path, FILE_SHARE_READ);
  }

  std::string archive_;
  std::vector<std::unique_ptr<TCopyFileAction>> actions_;
};

TEST_F(PayloadPass, AMissingItemFailsOnlyItsOwnAction) {
  Add(L"readme.txt");
  Add(L"absent.dll");
  Add(L"nested.txt", L"Sub\\nested.txt");
  const auto outcomes = Run(archive_);
  EXPECT_TRUE(outcomes[0].result);
  EXPECT_FALSE(outcomes[1].result);
  EXPECT_TRUE(outcomes[1].details.empty()) << "a missing item writes no line";
  EXPECT_FALSE(actions_[1]->AddResultToDetails);
  EXPECT_TRUE(outcomes[2].result);
  EXPECT_EQ(ReadFileBytes(Dir() + L"readme.txt"), "readme\n");
  EXPECT_EQ(ReadFileBytes(Dir() + L"nested.txt"), "nested\n");
  EXPECT_FALSE(FileExists(Dir() + L"absent.dll"));
}

TEST_F(PayloadPass, ADamagedItemFailsItsActionAndTheOthersSucceed) {
  // The archive is not solid: a byte flipped in the first packed stream damages one item only.
  std::string damaged = archive_;
  damaged[40] = static_cast<char>(damaged[40] ^ 0x55);
  Add(L"readme.txt");
  Add(L"nested.txt", L"Sub\\nested.txt");
  Add(L"Server.dll");
  const auto outcomes = Run(damaged);
  int failed = 0;
  for (size_t i = 0; i < outcomes.size(); ++i) {
    const std::wstring name = actions_[i]->InstallRelFileName;
    if (outcomes[i].result) {
      EXPECT_EQ(outcomes[i].details, std::vector<std::string>{"Copying file: " + Narrow(name) + " - OK"});
      EXPECT_TRUE(FileExists(Dir() + name));
    } else {
      ++failed;
      EXPECT_EQ(outcomes[i].details, std::vector<std::string>{"Copying file: " + Narrow(name) + " - failed"});
      EXPECT_FALSE(FileExists(Dir() + name)) << "no partial file at the target";
    }
  }
  EXPECT_EQ(failed, 1);
  EXPECT_TRUE(tandu::test::ListDir(TempDir + L"Payload\\").empty()) << "the failed item's staged file is gone too";
}

// A staged file is always made new: a file already at an item's name in the stage folder (put
// there by anyone) fails that item and is neither opened nor written; the other items stage.
TEST_F(PayloadPass, AnItemWhoseNameIsTakenFailsAndLeavesWhatHoldsIt) {
  PayloadSession session;
  ASSERT_EQ(session.Open(TempDir, L"LZMALIB", archive_), kExtractOK);
  PayloadPlan plan;
  StagedPayloadItem* taken = plan.Add(session, L"readme.txt");
  StagedPayloadItem* other = plan.Add(session, L"Sub\\nested.txt");
  ASSERT_TRUE(taken && other);
  const std::wstring stage = TempDir + L"Payload\\";
  ASSERT_TRUE(CreateDirectoryW(stage.c_str(), nullptr));
  const std::wstring planted = stage + std::to_wstring(session.IndexOf(L"readme.txt"));
  tandu::test::WriteFileBytes(planted, "planted");
  EXPECT_FALSE(plan.Stage(session, stage));
  session.Close();
  EXPECT_EQ(taken->code, kExtractException);
  EXPECT_EQ(other->code, kExtractOK);
  plan.Release();
  EXPECT_EQ(ReadFileBytes(planted), "planted");
}

TEST_F(PayloadPass, ATargetThatCannotBeWrittenFailsWithItsLineAndLeavesNothing) {
  tandu::test::WriteFileBytes(Dir() + L"blocker", "a file where the folder should be");
  Add(L"blocker\\readme.txt", L"readme.txt");
  Add(L"readme.txt");
  const auto outcomes = Run(archive_);
  EXPECT_FALSE(outcomes[0].result);
  EXPECT_EQ(outcomes[0].details, std::vector<std::string>{"Copying file: blocker\\readme.txt - failed"});
  EXPECT_TRUE(outcomes[1].result);
  EXPECT_EQ(ReadFileBytes(Dir() + L"readme.txt"), "readme\n");
  EXPECT_EQ(
      PlaceStagedItem(*std::make_unique<StagedPayloadItem>(StagedPayloadItem{kExtractOK, TempDir + L"gone", 1, {}}),
                      Dir() + L"blocker\\x.txt"),
      kExtractIncomplete);
}

TEST_F(PayloadPass, AnItemGoesToEveryTargetAndATargetNamedTwiceIsWrittenTwice) {
  Add(L"one.txt", L"readme.txt");
  Add(L"More\\two.txt", L"readme.txt");
  Add(L"one.txt", L"Sub\\nested.txt");  // the same target again, from another item
  const auto outcomes = Run(archive_);
  for (const Outcome& outcome : outcomes) EXPECT_TRUE(outcome.result);
  EXPECT_EQ(ReadFileBytes(Dir() + L"More\\two.txt"), "readme\n");
  EXPECT_EQ(ReadFileBytes(Dir() + L"one.txt"), "nested\n");
  for (int index = 0; index < 3; ++index) {
    EXPECT_FALSE(FileExists(TempDir + L"Payload\\" + std::to_wstring(index))) << "the last use takes the staged file";
  }
}

TEST_F(PayloadPass, AnArchiveThatDoesNotOpenIsAFailureOfTheSession) {
  PayloadSession session;
  EXPECT_EQ(session.Open(TempDir, L"LZMALIB", "not an archive"), kExtractException);
  EXPECT_EQ(session.Open(TempDir, L"NOSUCHLIBRARY", archive_), kExtractNoLibrary);
}

// A target held open without delete sharing cannot be replaced now: the new file is written
// beside it and moved over it at the restart, after the deletion an update scheduled for it.
TEST_F(PayloadPass, ALockedTargetIsReplacedAtTheRestart) {
  const std::wstring target = Dir() + L"readme.txt";
  win::Handle held = HoldOldFile(target);
  ASSERT_TRUE(held);
  ASSERT_FALSE(DeleteFileW(target.c_str()));
  DeleteOnReboot(target, true);  // what the update's uninstall step does with such a file
  Add(L"readme.txt");
  const auto outcomes = Run(archive_);
  held.Reset();
  EXPECT_TRUE(outcomes[0].result);
  EXPECT_EQ(outcomes[0].details, std::vector<std::string>{"Replacing file at restart: readme.txt - OK"});
  EXPECT_EQ(ReadFileBytes(target), "old");
  EXPECT_EQ(ReadFileBytes(target + L".new"), "readme\n");

  ASSERT_EQ(tandu::test::RunProcess(L"wineboot.exe -r", 120000), 0);
  EXPECT_EQ(ReadFileBytes(target), "readme\n");
  EXPECT_FALSE(FileExists(target + L".new"));
}

// Held with no deletion scheduled by anyone (a first installation over a running file): the
// restart's move must replace the file that is still there.
TEST_F(PayloadPass, ALockedTargetWithNoDeletionScheduledHoldsTheNewFileAfterTheRestart) {
  const std::wstring target = Dir() + L"readme.txt";
  win::Handle held = HoldOldFile(target);
  ASSERT_TRUE(held);
  Add(L"readme.txt");
  const auto outcomes = Run(archive_);
  held.Reset();
  EXPECT_TRUE(outcomes[0].result);
  EXPECT_EQ(outcomes[0].details, std::vector<std::string>{"Replacing file at restart: readme.txt - OK"});
  const auto pending = tandu::test::PendingDeletions();
  EXPECT_EQ(std::find(pending.begin(), pending.end(), target), pending.end()) << "nothing deletes the target first";

  ASSERT_EQ(tandu::test::RunProcess(L"wineboot.exe -r", 120000), 0);
  EXPECT_EQ(ReadFileBytes(target), "readme\n");
  EXPECT_FALSE(FileExists(target + L".new"));
}

// The pending-operations list refuses the move (Wine never does): the locked file stays, the
// action fails with its line, and no ".new" file is left behind that nothing would ever move.
BOOL WINAPI RefuseQueue(LPCWSTR, LPCWSTR, DWORD) {
  SetLastError(ERROR_ACCESS_DENIED);
  return FALSE;
}

TEST_F(PayloadPass, AMoveThatCannotBeScheduledLeavesNoNewFile) {
  const std::wstring target = Dir() + L"readme.txt";
  win::Handle held = HoldOldFile(target);
  ASSERT_TRUE(held);
  Add(L"readme.txt");
  std::vector<Outcome> outcomes;
  {
    tandu::test::SavedGlobals<RebootDeletionCalls> saved(RebootDeletionServices);
    RebootDeletionServices.queueDeletion = RefuseQueue;
    outcomes = Run(archive_);
  }
  held.Reset();
  EXPECT_FALSE(outcomes[0].result);
  EXPECT_EQ(outcomes[0].details, std::vector<std::string>{"Overwriting existing file: readme.txt - failed"});
  EXPECT_EQ(ReadFileBytes(target), "old");
  EXPECT_FALSE(FileExists(target + L".new"));
}

// A staged file moved to its target leaves the setup's administrators-only list behind and takes
// its new folder's (Wine keeps no lists: the call is seen through its seam).
std::vector<std::pair<std::wstring, SECURITY_INFORMATION>> g_listsApplied;

TEST_F(PayloadPass, APlacedFileTakesItsNewFoldersList) {
  tandu::test::SavedGlobals<SecurityCalls> saved(SecurityServices);
  g_listsApplied.clear();
  SecurityServices.setDacl = [](const std::wstring& path, SECURITY_INFORMATION flags, PACL dacl) -> DWORD {
    EXPECT_EQ(dacl->AceCount, 0) << "no entry of its own";
    g_listsApplied.emplace_back(path, flags);
    return ERROR_SUCCESS;
  };
  Add(L"readme.txt");
  const auto outcomes = Run(archive_);
  EXPECT_TRUE(outcomes[0].result);
  ASSERT_EQ(g_listsApplied.size(), 1u);
  EXPECT_EQ(Narrow(g_listsApplied[0].first), Narrow(Dir() + L"readme.txt"));
  EXPECT_EQ(g_listsApplied[0].second,
            static_cast<SECURITY_INFORMATION>(DACL_SECURITY_INFORMATION | UNPROTECTED_DACL_SECURITY_INFORMATION));
}

// Released during the run: the new file is written now, and the deletion the update scheduled
// for the old one is taken back, so the restart keeps the new file.
TEST_F(PayloadPass, AFileReleasedDuringTheRunSurvivesTheRestart) {
  const std::wstring target = Dir() + L"readme.txt";
  win::Handle held = HoldOldFile(target);
  ASSERT_TRUE(held);
  ASSERT_TRUE(RenameAndDeleteOnReboot(target));
  ASSERT_TRUE(FileExists(target)) << "held: the move fails and the path itself is scheduled";
  auto pending = tandu::test::PendingDeletions();
  ASSERT_NE(std::find(pending.begin(), pending.end(), target), pending.end());
  held.Reset();
  Add(L"readme.txt");
  const auto outcomes = Run(archive_);
  EXPECT_EQ(outcomes[0].details, std::vector<std::string>{"Copying file: readme.txt - OK"});
  pending = tandu::test::PendingDeletions();
  EXPECT_EQ(std::find(pending.begin(), pending.end(), target), pending.end()) << "the run took its deletion back";

  ASSERT_EQ(tandu::test::RunProcess(L"wineboot.exe -r", 120000), 0);
  EXPECT_EQ(ReadFileBytes(target), "readme\n");
}

}  // namespace
