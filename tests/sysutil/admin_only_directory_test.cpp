#include <gtest/gtest.h>
#include <windows.h>

#include "sysutil/system_paths.h"
#include "test_support.h"

using namespace tandu;

namespace {

// The setup's temporary folder holds a library that the elevated setup loads, so a folder that
// is there already (someone else's) is never taken over. (Wine does not keep the access list of
// a folder, so the administrators-only list itself cannot be read back here.)
TEST(AdminOnlyDirectory, CreatesANewFolderAndRefusesAnExistingOne) {
  tandu::test::ScratchDir scratch;
  const std::wstring dir = scratch / L"parent\\TempInst";
  ASSERT_TRUE(CreateAdminOnlyDirectory(dir));
  EXPECT_TRUE(DirectoryExists(dir));
  EXPECT_FALSE(CreateAdminOnlyDirectory(dir));
  EXPECT_FALSE(CreateAdminOnlyDirectory(scratch / L"parent\\"));
}

}  // namespace
