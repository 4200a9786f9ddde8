/*
 * Runs a table of argument lists through ParseArguments and checks that exact switches alone, in
 * whatever letter case or order, set the two global mode flags.
 */
#include <gtest/gtest.h>

#include "app/run_modes.h"
#include "saved_globals.h"

using namespace tandu;

namespace {

struct ArgsCase {
  std::vector<std::wstring> args;
  bool silent;
  bool admin;
};

TEST(CommandLine, RecognisesOnlyTheWholeSwitches) {
  const ArgsCase cases[] = {
      {{}, false, false},
      {{L"/silent"}, true, false},
      {{L"/SILENT"}, true, false},
      {{L"/Admin", L"/silent"}, true, true},
      {{L"/silent", L"/admin"}, true, true},
      {{L"/silent=1"}, false, false},
      {{L"-silent"}, false, false},
      {{L"silent", L"/admin "}, false, false},
      {{L"/x", L"/admin"}, false, true},
  };
  tandu::test::SavedGlobals saved(SilentMode, AdminRelaunch);
  for (const auto& c : cases) {
    // Cleared for each row, since a true left by {/silent, /admin} could fail the /silent=1 row,
    // which expects both false.
    SilentMode = AdminRelaunch = false;
    ParseArguments(c.args);
    EXPECT_EQ(SilentMode, c.silent) << ::testing::PrintToString(c.args.size());
    EXPECT_EQ(AdminRelaunch, c.admin);
  }
}

}  // namespace
