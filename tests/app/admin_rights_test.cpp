#include "sysutil/admin_rights.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <thread>

#include "saved_globals.h"

using namespace tandu;
using namespace tandu::admin_detail;

namespace {

// Which of the three functions were asked, and their answers.
int g_calls[3];
BOOL g_answer[3];
ULONG g_rid;

BOOL WINAPI FakeIsUserAnAdmin() {
  ++g_calls[0];
  return g_answer[0];
}
BOOL WINAPI FakeSHTestTokenMembership(HANDLE, ULONG rid) {
  ++g_calls[1];
  g_rid = rid;
  return g_answer[1];
}
BOOL WINAPI FakeCheckTokenMembership(HANDLE, PSID sid, PBOOL member) {
  ++g_calls[2];
  // The Administrators alias: S-1-5-32-544.
  g_rid = *GetSidSubAuthority(sid, *GetSidSubAuthorityCount(sid) - 1);
  *member = g_answer[2];
  return TRUE;
}

AdminCheckFunctions g_functions;  // what the check finds
AdminCheckFunctions FunctionsOfTheCase() { return g_functions; }

TEST(AdminCheck, TheFirstAvailableFunctionDecides) {
  struct Case {
    bool has[3];
    BOOL answer[3];
    int decider;  // index of the function that must decide
    bool expected;
  };
  const Case cases[] = {
      {{true, true, true}, {TRUE, FALSE, FALSE}, 0, true},
      {{true, true, true}, {FALSE, TRUE, TRUE}, 0, false},  // a non-elevated administrator
      {{false, true, true}, {FALSE, TRUE, FALSE}, 1, true},
      {{false, false, true}, {FALSE, FALSE, TRUE}, 2, true},
      {{false, false, true}, {TRUE, TRUE, FALSE}, 2, false},
  };
  test::SavedGlobals<AdminCheckCalls> saved(AdminCheckServices);
  AdminCheckServices.functions = FunctionsOfTheCase;
  for (const auto& c : cases) {
    AdminCheckFunctions fns;
    if (c.has[0]) fns.isUserAnAdmin = FakeIsUserAnAdmin;
    if (c.has[1]) fns.shTestTokenMembership = FakeSHTestTokenMembership;
    if (c.has[2]) fns.checkTokenMembership = FakeCheckTokenMembership;
    std::fill(std::begin(g_calls), std::end(g_calls), 0);
    std::copy(std::begin(c.answer), std::end(c.answer), std::begin(g_answer));
    g_rid = 0;

    g_functions = fns;
    EXPECT_EQ(IsUserAdmin(), c.expected);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g_calls[i], i == c.decider ? 1 : 0) << "function " << i;
    if (c.decider > 0) {
      EXPECT_EQ(g_rid, 544u);
    }
  }
}

// Without any of the three, the access check decides; the process runs as an administrator
// under Wine, so the answer must agree with the system's own.
TEST(AdminCheck, AccessCheckPathAgreesWithTheSystem) {
  const bool system = IsUserAdmin();
  test::SavedGlobals<AdminCheckCalls> saved(AdminCheckServices);
  AdminCheckServices.functions = FunctionsOfTheCase;
  g_functions = {};
  EXPECT_EQ(IsUserAdmin(), system);
}

TEST(AdminCheck, TokenLessThreadUsesADuplicateOfTheProcessToken) {
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID admins = nullptr, guests = nullptr;
  ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                       &admins));
  ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_GUESTS, 0, 0, 0, 0, 0, 0,
                                       &guests));
  // A fresh thread has no token of its own.
  std::thread([&] {
    BOOL member = TRUE;
    EXPECT_TRUE(AccessCheckMembership(nullptr, admins, member));
    BOOL expected = FALSE;
    CheckTokenMembership(nullptr, admins, &expected);
    EXPECT_EQ(member, expected);

    member = TRUE;
    EXPECT_TRUE(AccessCheckMembership(nullptr, guests, member));
    EXPECT_FALSE(member);
  }).join();
  FreeSid(admins);
  FreeSid(guests);
}

}  // namespace
