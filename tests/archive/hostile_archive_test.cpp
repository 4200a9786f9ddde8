// Archives made to attack the extraction folder, and damaged archives: what is written, the
// code and the message. The archives are made by the build (make_hostile_fixtures.py).
#include "archive/archive_errors.h"
#include "archive/seven_zip.h"
#include "archive/sevenzip_interfaces.h"
#include "archive_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>

namespace tandu::test {
namespace {

// Every file and folder below `dir` (relative names, folders with a trailing backslash).
void Collect(const std::wstring& dir, const std::wstring& prefix, std::map<std::wstring, std::string>& out) {
  for (const auto& entry : ListDir(dir)) {
    const std::wstring& name = entry.name;
    if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) {
      out[prefix + name + L"\\"] = "";
      Collect(dir + name + L"\\", prefix + name + L"\\", out);
    } else {
      out[prefix + name] = ReadFileBytes(dir + name);
    }
  }
}

std::map<std::wstring, std::string> Tree(const std::wstring& dir) {
  std::map<std::wstring, std::string> tree;
  Collect(dir, L"", tree);
  return tree;
}

class HostileArchiveTest : public ::testing::Test {
 protected:
  // The target is two levels below the scratch folder, so "..\..\" stays inside the scratch
  // folder, where it can be seen.
  std::wstring Target() const { return scratch / L"one\\two\\"; }
  std::unique_ptr<TSevenZipEx> Component(const std::wstring& archive) {
    auto zip = MakeComponent(Fixture(archive), messages);
    zip->SetExtrBaseDir(Target());
    return zip;
  }

  ScratchDir scratch{L"tandu-hostile"};
  std::vector<RecordedMessage> messages;
};

// One archive made to attack the extraction folder: the run's code, and what the target holds
// afterwards.
struct HostileCase {
  const wchar_t* archive;
  int code;                                     // 0: the run succeeds
  std::map<std::wstring, std::string> written;  // the target's contents afterwards
};
void PrintTo(const HostileCase& c, std::ostream* os) { *os << Narrow(c.archive); }

class HostileArchiveItemsTest : public HostileArchiveTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileArchiveItemsTest, EveryItemStaysInsideTheTarget) {
  const HostileCase& c = GetParam();
  CreateDirectoryW((scratch / L"one").c_str(), nullptr);
  CreateDirectoryW(Target().c_str(), nullptr);
  auto zip = Component(std::wstring(L"hostile\\") + c.archive + L".7z");
  const int result = zip->Extract();
  if (c.code == 0) {
    EXPECT_EQ(0, result);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : Narrow(messages[0].message));
  } else {
    EXPECT_EQ(-1, result);
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(c.code, messages[0].code);
    EXPECT_EQ(SevenZipErrorMessage(c.code), messages[0].message);
    EXPECT_EQ(0u, messages[0].file.rfind(Target(), 0)) << Narrow(messages[0].file);
  }
  EXPECT_EQ(c.written, Tree(Target()));
  // Outside the target: nothing but the folders leading to it.
  const std::map<std::wstring, std::string> outside = {{L"one\\", ""}, {L"one\\two\\", ""}};
  auto all = Tree(scratch.Path());
  for (auto it = all.begin(); it != all.end();)
    it = it->first.rfind(L"one\\two\\", 0) == 0 && it->first.size() > 8 ? all.erase(it) : std::next(it);
  EXPECT_EQ(outside, all);
  // The absolute names, had they been written (Z: is the Linux root under Wine).
  for (const wchar_t* path : {L"C:\\y.txt", L"C:\\w.txt", L"C:\\abs\\v.txt", L"Z:\\abs\\v.txt", L"\\abs\\v.txt"})
    EXPECT_FALSE(FileExists(path)) << Narrow(path);
}

const HostileCase kHostileCases[] = {
    {L"dotdot_slash", kErrUnsafePath, {}},
    {L"dotdot_inner", kErrUnsafePath, {}},
    // A backslash inside a stored name is no separator: the library gives U+F05C instead.
    {L"dotdot_backslash", 0, {{L"..\uF05C..\uF05Cevil.txt", "item 0\n"}}},
    {L"dots_only", kErrUnsafePath, {}},
    {L"absolute", kErrUnsafePath, {}},
    {L"drive", kErrUnsafePath, {}},
    {L"drive_relative", kErrUnsafePath, {}},
    {L"unc", kErrUnsafePath, {}},
    {L"device_path", kErrUnsafePath, {}},
    {L"stream", kErrUnsafePath, {}},
    {L"device_con", kErrInvalidName, {}},
    {L"device_nul_ext", kErrInvalidName, {}},
    {L"device_com1_in_folder", kErrInvalidName, {}},
    {L"wildcard", kErrInvalidName, {}},
    {L"question", kErrInvalidName, {}},
    {L"mixed", kErrUnsafePath, {{L"good.txt", "item 0\n"}, {L"also-good.txt", "item 2\n"}}},
    // The second name is the same file: it exists, so it is skipped.
    {L"case_twins", 0, {{L"Readme.txt", "item 0\n"}}},
    // Folders known by their flag alone (no attributes stored).
    {L"no_attributes",
     0,
     {{L"d\\", ""}, {L"d\\e\\", ""}, {L"d\\e\\f.txt", "inside\n"}, {L"g.txt", "after the folders\n"}}},
};
INSTANTIATE_TEST_SUITE_P(EachArchive, HostileArchiveItemsTest, ::testing::ValuesIn(kHostileCases),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return Narrow(info.param.archive); });

TEST_F(HostileArchiveTest, DeviceNamesAreRefusedEvenWhenOverwriting) {
  auto zip = Component(L"hostile\\device_con.7z");
  zip->SetExtractOptions(ExtractOverwrite);
  EXPECT_EQ(-1, zip->Extract());
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ(kErrInvalidName, messages[0].code);
  EXPECT_EQ(Target() + L"CON", messages[0].file);
}

TEST_F(HostileArchiveTest, EmptyBaseFolderIsTheCurrentFolder) {
  CreateDirectoryW((scratch / L"cwd").c_str(), nullptr);
  wchar_t previous[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryW((scratch / L"cwd").c_str()));
  for (const wchar_t* archive : {L"hostile\\drive.7z", L"hostile\\absolute.7z", L"hostile\\mixed.7z"}) {
    messages.clear();
    auto zip = MakeComponent(Fixture(archive), messages);
    zip->SetExtrBaseDir(L"");
    EXPECT_EQ(-1, zip->Extract()) << Narrow(archive);
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(kErrUnsafePath, messages[0].code);
    EXPECT_EQ(0u, messages[0].file.rfind(scratch / L"cwd\\", 0)) << Narrow(messages[0].file);
  }
  SetCurrentDirectoryW(previous);
  EXPECT_EQ(ReadFileBytes(scratch / L"cwd\\good.txt"), "item 0\n");
  EXPECT_FALSE(FileExists(L"C:\\y.txt"));
  EXPECT_FALSE(FileExists(L"C:\\abs\\v.txt"));
}

// One of the damaged set, with what Debian's 7zz said of it when the build made it.
struct DamagedCase {
  const wchar_t* archive;
  int code;              // the first code reported
  const char* sevenZip;  // what `7zz t` found
  int sevenZipExit;
};
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << Narrow(c.archive); }

const DamagedCase kDamagedCases[] = {
    {L"headers_padding", kErrHeadersError, "Headers Error", 2},
    {L"headers_coder", kErrHeadersError, "Headers Error", 2},
    {L"block_size", kErrCRCError, "CRC Failed", 2},
    {L"truncated", kErrUnexpectedEnd, "Unexpected end of archive", 2},
    // 7zz only warns of trailing bytes; the component refuses the archive.
    {L"appended", kErrDataAfterEnd, "There are data after the end of archive", 0},
    {L"stored_crc", kErrCRCError, "CRC Failed", 2},
};

// 7zz's verdicts on the damaged set, by archive: its exit code and what it found.
std::map<std::wstring, std::pair<int, std::string>> SevenZipVerdicts() {
  std::map<std::wstring, std::pair<int, std::string>> verdicts;
  std::istringstream lines(ReadFileBytes(Fixture(L"damaged\\verdicts.txt")));
  for (std::string line; std::getline(lines, line);) {
    const size_t tab1 = line.find('\t'), tab2 = line.find('\t', tab1 + 1);
    verdicts[Widen(line.substr(0, tab1))] = {std::stoi(line.substr(tab1 + 1, tab2 - tab1 - 1)), line.substr(tab2 + 1)};
  }
  return verdicts;
}

TEST_F(HostileArchiveTest, EveryDamagedArchiveHasItsRow) {
  const auto verdicts = SevenZipVerdicts();
  EXPECT_EQ(std::size(kDamagedCases), verdicts.size());
  for (const DamagedCase& c : kDamagedCases) EXPECT_EQ(verdicts.count(c.archive), 1u) << Narrow(c.archive);
}

class DamagedArchiveTest : public HostileArchiveTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedArchiveTest, FailsTestAndExtract) {
  const DamagedCase& c = GetParam();
  const auto verdicts = SevenZipVerdicts();
  const auto verdict = verdicts.find(c.archive);
  ASSERT_NE(verdict, verdicts.end());
  EXPECT_EQ(c.sevenZipExit, verdict->second.first);
  EXPECT_EQ(c.sevenZip, verdict->second.second);
  for (const bool test : {true, false}) {
    SCOPED_TRACE(test ? "test" : "extract");
    messages.clear();
    RemoveTree(scratch / L"one");
    auto zip = Component(std::wstring(L"damaged\\") + c.archive + L".7z");
    EXPECT_EQ(-1, zip->Extract(test));
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(c.code, messages[0].code);
    EXPECT_EQ(SevenZipErrorMessage(c.code), messages[0].message);
  }
}
INSTANTIATE_TEST_SUITE_P(EachArchive, DamagedArchiveTest, ::testing::ValuesIn(kDamagedCases),
                         [](const ::testing::TestParamInfo<DamagedCase>& info) { return Narrow(info.param.archive); });

TEST_F(HostileArchiveTest, BlockErrorAfterItsLastItemIsReported) {
  // The block's size is one byte short: the last item fails its CRC, and the library reports
  // the block itself through the extract-result interface.
  auto zip = Component(L"damaged\\block_size.7z");
  EXPECT_EQ(-1, zip->Extract(true));
  ASSERT_EQ(2u, messages.size());
  EXPECT_EQ(kErrCRCError, messages[0].code);
  EXPECT_EQ(L"d\\c.txt", messages[0].file);
  EXPECT_EQ(kErrDataError, messages[1].code);
  EXPECT_EQ(Fixture(L"damaged\\block_size.7z"), messages[1].file);
}

TEST_F(HostileArchiveTest, DamagedArchiveListsWhatItCanAndFails) {
  auto zip = Component(L"damaged\\headers_padding.7z");
  EXPECT_EQ(-1, zip->List());
  EXPECT_EQ(4, zip->NumberOfFiles());
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ(kErrHeadersError, messages[0].code);
  EXPECT_EQ(-1, zip->GetIndexByFilename(L"a.txt"));
}

// Every result the library reports for an item or a block, and every error flag of an opened
// archive, with the code the component reports for it.
TEST(LibraryResultCodes, EachResultAndFlagHasItsCode) {
  using namespace sevenzip;
  const struct {
    int32_t result;
    int code;
  } results[] = {
      {kOpOK, 0},
      {kOpUnsupportedMethod, kErrUnsupportedMethod},
      {kOpDataError, kErrDataError},
      {kOpCRCError, kErrCRCError},
      {kOpUnavailable, kErrDataError},
      {kOpUnexpectedEnd, kErrUnexpectedEnd},
      {kOpDataAfterEnd, kErrDataAfterEnd},
      {kOpIsNotArc, kErrDataError},
      {kOpHeadersError, kErrHeadersError},
      {kOpWrongPassword, kErrWrongPassword},
      {10, 0},
      {-1, 0},
  };
  for (const auto& r : results) EXPECT_EQ(r.code, ErrorCodeForOperationResult(r.result)) << "result " << r.result;

  const struct {
    uint32_t flags;
    int code;
  } flags[] = {
      {0, 0},
      {kErrorFlagIsNotArc, kErrHeadersError},
      {kErrorFlagHeadersError, kErrHeadersError},
      {kErrorFlagEncryptedHeadersError, kErrWrongPassword},
      {kErrorFlagUnavailableStart, kErrHeadersError},
      {kErrorFlagUnconfirmedStart, kErrHeadersError},
      {kErrorFlagUnexpectedEnd, kErrUnexpectedEnd},
      {kErrorFlagDataAfterEnd, kErrDataAfterEnd},
      {kErrorFlagUnsupportedMethod, kErrUnsupportedMethod},
      {kErrorFlagUnsupportedFeature, kErrUnsupportedMethod},
      {kErrorFlagDataError, kErrDataError},
      {kErrorFlagCrcError, kErrCRCError},
      {1u << 11, kErrHeadersError},
      // Several at once: the gravest wins.
      {kErrorFlagDataAfterEnd | kErrorFlagHeadersError, kErrHeadersError},
      {kErrorFlagDataAfterEnd | kErrorFlagUnexpectedEnd, kErrUnexpectedEnd},
      {kErrorFlagCrcError | kErrorFlagDataAfterEnd, kErrDataAfterEnd},
      {kErrorFlagDataError | kErrorFlagCrcError, kErrCRCError},
      {kErrorFlagEncryptedHeadersError | kErrorFlagHeadersError, kErrWrongPassword},
  };
  for (const auto& f : flags) EXPECT_EQ(f.code, ErrorCodeForErrorFlags(f.flags)) << "flags " << f.flags;
}

}  // namespace
}  // namespace tandu::test
