#include "engine/install_transaction.h"

#include <gtest/gtest.h>

#include "core/product.h"
#include "engine/server_registration.h"
#include "sysutil/registry.h"
#include "sysutil/system_paths.h"
#include "test_support.h"

namespace tandu {
namespace {

using test::Narrow;

const wchar_t kValuesKey[] = L"Software\\TanduTransactionTest";
// Where the server fixtures record their registration (their version).
const wchar_t kFixtureKey[] = L"Software\\TanduTests\\ServerFixture";

TEST(TransactionJournal, LinesReadBackAsWrittenAndACutLineIsIgnored) {
  const JournalEntry entries[] = {
      {kJournalHead, {L"C:\\Program Files (x86)\\Tandu\\", L"u"}},
      {kJournalValue, {L"2147483649", L"Software\\Tandu", L"", L"1", L"1", L"00ff"}},
      {kJournalAside, {L"7", L"Language\\fran\u00e7ais \u4e2d.xml\nsecond line"}},
      {kJournalCommitted, {}},
  };
  std::wstring text;
  for (const JournalEntry& entry : entries) text += JournalLine(entry);
  text += L"M 0031 00";  // a line the kill cut short
  const std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));

  const std::vector<JournalEntry> read = ParseJournal(bytes);
  ASSERT_EQ(read.size(), 4u);
  for (size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].kind, entries[i].kind);
    EXPECT_EQ(read[i].fields, entries[i].fields);
  }
  JournalEntry entry;
  for (const wchar_t* bad : {L"", L"m 00", L"M 0g00", L"M 000", L"M  0030"}) {
    SCOPED_TRACE(Narrow(bad));
    EXPECT_FALSE(ParseJournalLine(bad, entry));
  }
}

TEST(TransactionJournal, MasksMatchAsTheFolderListingDoes) {
  const struct {
    const wchar_t* mask;
    const wchar_t* name;
    bool matches;
  } cases[] = {
      {L"Tandu*.pf", L"TANDU.EXE-1A2B3C4D.pf", true},
      {L"Tandu*.pf", L"Tandu.pf", true},
      {L"Tandu*.pf", L"xTandu.pf", false},
      {L"Tandu*.pf", L"Tandu.pfx", false},
      {L"Tandu.exe", L"tandu.EXE", true},
      {L"Tandu.exe", L"Tandu.exe.bak", false},
      {L"?.dll", L"a.dll", true},
      {L"?.dll", L"ab.dll", false},
      {L"*", L"anything", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(std::wstring(c.mask) + L" " + c.name));
    EXPECT_EQ(MaskMatches(c.mask, c.name), c.matches);
  }
}

class TransactionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ForceDirectories(dir_ + L"Sub\\"));
    test::WriteFileBytes(dir_ + L"Tandu.exe", "earlier client");
    test::WriteFileBytes(dir_ + L"Sub\\kept.txt", "kept");
    ASSERT_EQ(test::SetRegString(HKEY_CURRENT_USER, kValuesKey, L"Run", L"earlier"), ERROR_SUCCESS);
  }

  // The changes of an update: the client moved aside and replaced, a new file, a new folder, one
  // value changed and one written new.
  void ChangeEverything(InstallTransaction& transaction) {
    ASSERT_TRUE(transaction.Begin(dir_, true, false, places_));
    ASSERT_EQ(transaction.SetAside(dir_ + L"Tandu.exe"), static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_FALSE(test::FileExists(dir_ + L"Tandu.exe"));
    ASSERT_TRUE(transaction.WillPlace(dir_ + L"Tandu.exe", false));
    test::WriteFileBytes(dir_ + L"Tandu.exe", "newer client");
    ASSERT_TRUE(transaction.WillPlace(dir_ + L"New.dll", false));
    test::WriteFileBytes(dir_ + L"New.dll", "new");
    ASSERT_TRUE(transaction.WillMakeFolder(dir_ + L"Icon"));
    ASSERT_TRUE(ForceDirectories(dir_ + L"Icon\\"));
    ASSERT_EQ(test::SetRegString(HKEY_CURRENT_USER, kValuesKey, L"Run", L"newer"), ERROR_SUCCESS);
    ASSERT_EQ(test::SetRegString(HKEY_CURRENT_USER, kValuesKey, L"Added", L"newer"), ERROR_SUCCESS);
  }

  void ExpectEarlier() {
    EXPECT_EQ(test::ReadFileBytes(dir_ + L"Tandu.exe"), "earlier client");
    EXPECT_EQ(test::ReadFileBytes(dir_ + L"Sub\\kept.txt"), "kept");
    EXPECT_FALSE(test::FileExists(dir_ + L"New.dll"));
    EXPECT_FALSE(DirectoryExists(dir_ + L"Icon"));
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, kValuesKey, L"Run"), L"earlier");
    RegKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kValuesKey, KEY_QUERY_VALUE), ERROR_SUCCESS);
    EXPECT_FALSE(key.ValueExists(L"Added"));
    ExpectEnded();
  }

  void ExpectEnded() {
    EXPECT_FALSE(DirectoryExists(dir_ + TransactionFolderName));
    EXPECT_TRUE(ReadRegString(HKEY_LOCAL_MACHINE, ProductKey, SetupTransactionValue).empty());
  }

  test::ScratchDir scratch_{L"tandu-transaction"};
  std::wstring dir_ = scratch_ / L"Tandu\\";
  test::RegKeyCleanup values_{HKEY_CURRENT_USER, kValuesKey};
  test::RegKeyCleanup product_{HKEY_LOCAL_MACHINE, ProductKey};
  const std::vector<RegistryPlace> places_{{HKEY_CURRENT_USER, kValuesKey, L"Run", false},
                                           {HKEY_CURRENT_USER, kValuesKey, L"Added", false}};
};

TEST_F(TransactionTest, ARollbackPutsEveryChangeBack) {
  InstallTransaction transaction;
  ChangeEverything(transaction);
  transaction.Rollback();
  ExpectEarlier();
}

TEST_F(TransactionTest, ACommitKeepsTheNewAndDeletesWhatWasMovedAside) {
  InstallTransaction transaction;
  ChangeEverything(transaction);
  ASSERT_TRUE(transaction.Commit());
  EXPECT_EQ(test::ReadFileBytes(dir_ + L"Tandu.exe"), "newer client");
  EXPECT_EQ(test::ReadFileBytes(dir_ + L"New.dll"), "new");
  EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, kValuesKey, L"Run"), L"newer");
  ExpectEnded();
  EXPECT_FALSE(RecoverInterruptedInstallation()) << "nothing is left to finish";
}

// A run that ends without its commit or rollback (killed) leaves its journal: the next start
// finds it through the value and puts everything back.
TEST_F(TransactionTest, TheNextStartRollsBackWhatAKilledRunLeft) {
  {
    InstallTransaction transaction;
    ChangeEverything(transaction);
  }
  ASSERT_TRUE(DirectoryExists(dir_ + TransactionFolderName));
  ASSERT_FALSE(ReadRegString(HKEY_LOCAL_MACHINE, ProductKey, SetupTransactionValue).empty());
  EXPECT_TRUE(RecoverInterruptedInstallation());
  ExpectEarlier();
}

// An update replaced two registered libraries: the rollback unregisters the new ones while they
// are there and registers the earlier ones again once they are back.
TEST_F(TransactionTest, ARollbackRegistersTheEarlierLibrariesAgain) {
  test::RegKeyCleanup fixture(HKEY_CURRENT_USER, L"Software\\TanduTests");
  const std::vector<std::wstring> libraries = {dir_ + L"Extension.dll", dir_ + L"Sub\\CtxMenu.dll"};
  for (const std::wstring& library : libraries) {
    ASSERT_TRUE(CopyFileW((test::ExeDir() + L"engine_server_v1.dll").c_str(), library.c_str(), FALSE));
  }
  ASSERT_EQ(RegisterServers(libraries), (std::vector<bool>{true, true}));

  InstallTransaction transaction;
  ASSERT_TRUE(transaction.Begin(dir_, true, false, places_));
  for (const std::wstring& library : libraries) ASSERT_TRUE(transaction.WillUnregister(library));
  ASSERT_EQ(UnregisterServers(libraries), (std::vector<bool>{true, true}));
  for (const std::wstring& library : libraries) {
    ASSERT_EQ(transaction.SetAside(library), static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_TRUE(transaction.WillPlace(library, true));
    ASSERT_TRUE(CopyFileW((test::ExeDir() + L"engine_server_v2.dll").c_str(), library.c_str(), FALSE));
  }
  ASSERT_EQ(RegisterServers(libraries), (std::vector<bool>{true, true}));
  ASSERT_NE(ReadRegString(HKEY_CURRENT_USER, kFixtureKey, L"Version"), L"1.2.0.15");

  transaction.Rollback();
  EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, kFixtureKey, L"Version"), L"1.2.0.15");
  for (const std::wstring& library : libraries) {
    EXPECT_EQ(test::ReadFileBytes(library), test::ReadFileBytes(test::ExeDir() + L"engine_server_v1.dll"));
  }
  ExpectEnded();
}

// The installation folder holds a link to a folder of someone else's: nothing is listed,
// moved or deleted through it.
TEST_F(TransactionTest, NothingIsMovedAsideThroughALinkInTheFolder) {
  test::ScratchDir victim{L"tandu-victim"};
  test::WriteFileBytes(victim / L"state_on.ico", "victim");
  ASSERT_TRUE(test::MakeLinuxLink(ExcludeTrailingDelimiter(victim.Path()), dir_ + L"Icon"));
  InstallTransaction transaction;
  ASSERT_TRUE(transaction.Begin(dir_, true, false, places_));
  EXPECT_TRUE(transaction.MatchingFiles(dir_ + L"Icon\\", L"*").empty());
  EXPECT_EQ(transaction.SetAside(dir_ + L"Icon\\state_on.ico"), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  transaction.Rollback();
  EXPECT_EQ(test::ReadFileBytes(victim / L"state_on.ico"), "victim");
  ExpectEnded();
  EXPECT_TRUE(test::RemoveLinuxLink(dir_ + L"Icon"));
}

}  // namespace
}  // namespace tandu
