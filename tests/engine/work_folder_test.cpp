#include "engine/work_folder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "core/folders.h"
#include "saved_globals.h"
#include "test_support.h"

using namespace tandu;

namespace {

// A work folder below the held TempDir is made through the hold and opened again later in the run
// (a second pass, the library's folder), with or without making; a missing one is made only when
// asked.
TEST(WorkFolder, BelowTheHoldIsMadeOnceAndReopened) {
  test::SavedGlobals<std::wstring> saved(TempDir);
  test::ScratchDir scratch;
  TempDir = scratch / L"TempInst\\";
  ASSERT_TRUE(CreateTempDir());
  const std::wstring payload = TempDir + L"Payload\\Sub\\";
  for (bool create : {true, true, false}) {
    SCOPED_TRACE(create ? "made when missing" : "existing only");
    EXPECT_TRUE(OpenWorkFolder(payload, create));
    EXPECT_TRUE(test::DirExists(payload));
  }
  EXPECT_FALSE(OpenWorkFolder(TempDir + L"Other\\", false));
  EXPECT_FALSE(test::DirExists(TempDir + L"Other"));
  RemoveDirectoryW(payload.c_str());
  RemoveDirectoryW((TempDir + L"Payload").c_str());
  EXPECT_TRUE(ReleaseTempDir(true));
}

}  // namespace
