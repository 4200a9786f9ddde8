// The base of the tests that run the setup over the prefix's real folders: each starts with no
// installation and the built-in manifest, and ends when the client launches it caused have ended,
// leaving no installation behind.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/folders.h"
#include "engine/install_manifest.h"
#include "installation_cleanup.h"
#include "sysutil/main_thread_call.h"

namespace tandu::test {

class SetupRunFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    InitMainThreadCalls();
    ASSERT_TRUE(InitFolders());
    RemoveInstallation();
    ResetManifest();
    BuildManifest();
    launches_ = LaunchBatchFolders();
  }
  void TearDown() override {
    // A client the setup starts is started by a batch file that removes its folder as it ends.
    EXPECT_TRUE(WaitForLaunchesToEnd(launches_));
    RemoveInstallation();
  }

  std::set<std::wstring> launches_;
};

}  // namespace tandu::test
