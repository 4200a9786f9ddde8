// TSevenZipEx against the real 7-Zip library and archives made by 7zz at build time.
#include "archive/archive_dates.h"
#include "archive/seven_zip.h"
#include "archive_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace tandu::test {
namespace {

// Runs the archive component on fixture archives and compares its results with the source tree the
// archives hold. A test makes a component, fills its selection list with indexes or paths, calls
// List or Extract, then checks the return value, the recorded messages and the files in a scratch
// folder. Extract gives 0 when a run reaches the archive's end, 1 when it stops earlier and -1 on
// failure, so the tests read the result together with the error code. Components made in one test
// share the message list and the folder, so loops clear the messages or allow overwriting.
class SevenZipTest : public ::testing::Test {
 protected:
  std::unique_ptr<TSevenZipEx> Component(const std::wstring& archive) {
    auto zip = MakeComponent(archive, messages);
    zip->SetExtrBaseDir(WideExclude(out.Path()));
    return zip;
  }
  static std::wstring WideExclude(const std::wstring& dir) { return dir.substr(0, dir.size() - 1); }
  // The installer's pattern: find one item by its stored path, extract it under a new name.
  int ExtractOne(TSevenZipEx& zip, const std::wstring& storedPath, const std::wstring& newName = {}) {
    // Entries left from an earlier call would widen the request, and a new name applies only when
    // a single item is selected.
    zip.Files().Clear();
    const int index = zip.GetIndexByFilename(storedPath);
    // -100 keeps a failed lookup apart from the -1 that Extract returns, so a test expecting -1
    // cannot pass merely because the path was not found.
    if (index < 0) return -100;
    zip.Files().AddString(std::to_wstring(index));
    return zip.Extract(false, newName);
  }
  bool HasCode(int code) const {
    return std::any_of(messages.begin(), messages.end(), [code](const RecordedMessage& m) { return m.code == code; });
  }

  // Components append here for as long as they live. Locals of a test body are destroyed before
  // the fixture's members, so the list outlives them.
  std::vector<RecordedMessage> messages;
  ScratchDir out{L"tandu-archive"};
};

TEST(SevenZipLoad, MissingLibraryOrExportRaisesTheComponentsMessage) {
  // The first name fails at loading, while kernel32.dll loads but has no CreateObject export. Both
  // stages must end in the same exception and text.
  for (const std::wstring& library :
       {ExeDir() + L"no-such-library.dll", std::wstring(L"C:\\windows\\system32\\kernel32.dll"), std::wstring()}) {
    try {
      TSevenZipEx zip(library);
      // Reached only if the constructor returns. An exception of another type passes the catch
      // below and GoogleTest reports it as a failure.
      ADD_FAILURE() << "loaded " << Narrow(library);
    } catch (const SevenZipLoadError& e) {
      EXPECT_STREQ("Could not load CreateObject function from 7zxa.dll\r\nPerhaps 7zxa.dll not found", e.what());
    }
  }
}

// The parameter is the archive's file name, so each TEST_P on this class runs once per archive in
// the list given at instantiation.
class SevenZipArchiveKinds : public SevenZipTest, public ::testing::WithParamInterface<const wchar_t*> {};

TEST_P(SevenZipArchiveKinds, ListReportsEveryItem) {
  auto zip = Component(GetParam());
  struct Item {
    std::wstring path, method;
    int64_t size, packed, attributes, crc;
    DateTime time;
  };
  std::vector<Item> items;
  zip->OnListfile = [&](TSevenZipEx&, const std::wstring& path, int64_t index, int64_t size, int64_t packed,
                        int64_t attributes, int64_t crc, const std::wstring& method, DateTime time) {
    // The number of items stored so far is the index expected next, so the callbacks must come as
    // 0, 1, 2 and so on, with no gap or repeat.
    EXPECT_EQ(static_cast<int64_t>(items.size()), index);
    items.push_back({path, method, size, packed, attributes, crc, time});
  };
  ASSERT_EQ(kItemCount, zip->List());
  EXPECT_EQ(kItemCount, zip->NumberOfFiles());
  ASSERT_EQ(static_cast<uint32_t>(kItemCount), zip->Files().Count());
  // Three counts have to agree: the return value, the Files list and the number of callbacks. A
  // fatal check stops here before single items are examined.
  ASSERT_EQ(static_cast<size_t>(kItemCount), items.size());
  EXPECT_TRUE(messages.empty());

  // An absent path records a failure and yields an empty Item, so the end iterator is never
  // dereferenced and the remaining checks still run.
  auto find = [&](const std::wstring& path) {
    auto it = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.path == path; });
    EXPECT_NE(items.end(), it) << Narrow(path);
    return it == items.end() ? Item{} : *it;
  };
  // Directories are listed with a trailing backslash, which is part of the path to search for.
  const Item dir = find(std::wstring(kEmptyDir) + L"\\");
  EXPECT_EQ(L"None", dir.method);
  EXPECT_TRUE(dir.attributes & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(L"None", find(kEmptyFile).method);
  EXPECT_EQ(L"docs\\guide\\", find(L"docs\\guide\\").path);

  const Item readme = find(kReadme);
  EXPECT_EQ(13, readme.size);
  EXPECT_NE(0, readme.crc);
  // A substring test, because the method text may carry more than the bare name; LZMA2 also
  // contains LZMA.
  EXPECT_NE(std::wstring::npos, readme.method.find(L"LZMA")) << Narrow(readme.method);
  EXPECT_FALSE(readme.attributes & FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
  EXPECT_EQ(static_cast<int64_t>(ReadFileBytes(TreeFile(kBigFile)).size()), find(kBigFile).size);
  EXPECT_EQ(L"\u00DCn\u00EFc\u00F6d\u00E9\\", find(L"\u00DCn\u00EFc\u00F6d\u00E9\\").path);

  // The time is the tree file's modification time, as local time (7z keeps it to 100 ns).
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesExW(TreeFile(kUnicode).c_str(), GetFileExInfoStandard, &data));
  // DateTime counts days, so 1.0 / 86400 allows a difference of one second.
  EXPECT_NEAR(FileTimeToDateTime(data.ftLastWriteTime), find(kUnicode).time, 1.0 / 86400);
}

TEST_P(SevenZipArchiveKinds, InstallerPatternExtractsOneItemAndReturnsOne) {
  // First, middle and last items of the archive, the empty file and a non-ASCII name.
  for (const wchar_t* item : {kReadme, kIntro, kBigFile, kEmptyFile, kUnicode}) {
    SCOPED_TRACE(Narrow(item));
    // A new component for each item keeps the selection and error code of one extraction from
    // affecting the next.
    auto zip = Component(GetParam());
    zip->SetExtractOptions(ExtractOverwrite);
    // 1 means the run stopped once the requested file was done; reaching the end of the archive
    // would give 0.
    EXPECT_EQ(1, ExtractOne(*zip, item));
    EXPECT_EQ(ReadFileBytes(TreeFile(item)), ReadFileBytes(out / item));
    EXPECT_EQ(0, zip->ErrCode());
  }
  EXPECT_TRUE(messages.empty());
}

TEST_P(SevenZipArchiveKinds, WholeArchiveExtractionReturnsZero) {
  auto zip = Component(GetParam());
  int64_t maxProgress = 0;
  zip->OnPreProgress = [&](TSevenZipEx&, int64_t max) { maxProgress = max; };
  // With an empty selection everything is extracted and no requested file can end the run early,
  // hence 0 and not 1.
  ASSERT_EQ(0, zip->Extract());
  for (const wchar_t* item : {kReadme, kIntro, kBigFile, kEmptyFile, kUnicode})
    EXPECT_EQ(ReadFileBytes(TreeFile(item)), ReadFileBytes(out / item)) << Narrow(item);
  EXPECT_TRUE(DirExists(out / kEmptyDir));
  // The announced maximum must cover more than the largest checked file: with the 13 bytes of the
  // readme added, a total over all items is already greater than that file alone.
  EXPECT_GT(maxProgress, static_cast<int64_t>(ReadFileBytes(TreeFile(kBigFile)).size()));
  EXPECT_TRUE(messages.empty());
}

// Both archives must hold the same kItemCount items under the same paths, since the tests above
// use one set of expectations for either.
INSTANTIATE_TEST_SUITE_P(Archives, SevenZipArchiveKinds, ::testing::Values(L"solid_lzma2.7z", L"nonsolid_lzma.7z"));

TEST_F(SevenZipTest, GetIndexByFilenameMatchesTheWholeStoredPathIgnoringCase) {
  auto zip = Component(L"solid_lzma2.7z");
  ASSERT_EQ(kItemCount, zip->List());
  const auto& stored = zip->Files();
  // Finds the expected index by an exact, case-sensitive search of the listed paths, so the
  // expectation does not depend on the lookup under test.
  auto indexOf = [&](const std::wstring& path) {
    auto it = std::find(stored.WStrings.begin(), stored.WStrings.end(), path);
    return it == stored.WStrings.end() ? -1 : static_cast<int>(it - stored.WStrings.begin());
  };
  // The rows cover case folding beyond ASCII, a directory named without its trailing backslash,
  // and near misses that must not match: a bare file name, forward slashes and a leading
  // backslash.
  struct Case {
    std::wstring name;
    int expected;
  } cases[] = {
      {kReadme, indexOf(kReadme)},
      {L"DOCS\\README.TXT", indexOf(kReadme)},
      {L"\u00FCn\u00CFc\u00D6d\u00C9\\GR\u00DC\u00DFE \u2013 \u0436\u0418\u0417\u041D\u042C.TXT", indexOf(kUnicode)},
      {kEmptyDir, indexOf(std::wstring(kEmptyDir) + L"\\")},
      {L"readme.txt", -1},       // the file-name part alone
      {L"docs/readme.txt", -1},  // stored paths use backslashes
      {L"\\docs\\readme.txt", -1},
      {L"", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, zip->GetIndexByFilename(c.name)) << Narrow(c.name);
  // If the readme were not listed, indexOf would give -1 and the first two rows would accept a
  // failed lookup as correct.
  EXPECT_GE(indexOf(kReadme), 0);

  // After the archive name changes, the lookup must answer for the new file and not from the list
  // read earlier.
  zip->SetSZFileName(out / L"missing.7z");
  EXPECT_EQ(-1, zip->GetIndexByFilename(kReadme));
}

TEST_F(SevenZipTest, FilesEntryOfDigitsIsAnIndexAndOtherTextAPath) {
  auto zip = Component(L"nonsolid_lzma.7z");
  const int intro = zip->GetIndexByFilename(kIntro);
  ASSERT_GE(intro, 0);
  zip->Files().AddString(std::to_wstring(intro));
  zip->Files().AddString(L"dOcS\\ReadMe.TXT");
  // The result is not a count: two files were requested and both are written, yet the value is
  // still 1.
  EXPECT_EQ(1, zip->Extract());
  EXPECT_TRUE(FileExists(out / kReadme));
  EXPECT_TRUE(FileExists(out / kIntro));

  // A stored directory is created but is not a requested file: the run goes to the end.
  zip->Files().Clear();
  zip->Files().AddString(kEmptyDir);
  zip->Files().AddString(kReadme);
  // The readme is still on disk from the first run and would be skipped without this option.
  zip->SetExtractOptions(ExtractOverwrite);
  EXPECT_EQ(0, zip->Extract());
  EXPECT_TRUE(DirExists(out / kEmptyDir));
  EXPECT_TRUE(messages.empty());
}

TEST_F(SevenZipTest, SelectionNotNamingAnItemGivesCode5WithoutExtracting) {
  // Valid indexes run from 0 to kItemCount - 1, so the first entry is one past the end. The last
  // is only the file-name part of a stored path.
  for (const std::wstring& entry : {std::to_wstring(kItemCount), std::wstring(L"-1"), std::wstring(L"readme.txt")}) {
    SCOPED_TRACE(Narrow(entry));
    messages.clear();
    auto zip = Component(L"solid_lzma2.7z");
    // Set by either event, so it shows whether extraction began before the selection was rejected.
    bool libraryCalledBack = false;
    zip->OnPreProgress = [&](TSevenZipEx&, int64_t) { libraryCalledBack = true; };
    zip->OnExtractfile = [&](TSevenZipEx&, const std::wstring&, int64_t) { libraryCalledBack = true; };
    // A valid entry comes first on purpose: one bad entry must reject the whole selection before
    // item 0 is written.
    zip->Files().AddString(L"0");
    zip->Files().AddString(entry);
    EXPECT_EQ(-1, zip->Extract());
    EXPECT_EQ(5, zip->ErrCode());
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(5, messages[0].code);
    EXPECT_EQ(L"Index out of Range", messages[0].message);
    EXPECT_EQ(L"", messages[0].file);
    EXPECT_FALSE(libraryCalledBack);
  }
  EXPECT_FALSE(DirExists(out / L"docs"));
}

TEST_F(SevenZipTest, NewNameAppliesToASingleItemOnly) {
  auto zip = Component(L"solid_lzma2.7z");
  bool renameAsked = false;
  // Leaves the name as it is and only notes the call. An explicit new name for a single item must
  // bypass this event.
  zip->OnSetExtractName = [&](TSevenZipEx&, uint32_t, std::wstring&) { renameAsked = true; };
  EXPECT_EQ(1, ExtractOne(*zip, kReadme, L"sub\\dir\\renamed.txt"));
  EXPECT_EQ(ReadFileBytes(TreeFile(kReadme)), ReadFileBytes(out / L"sub\\dir\\renamed.txt"));
  EXPECT_FALSE(FileExists(out / kReadme));
  EXPECT_FALSE(renameAsked);

  // ExtractOne left its index in the list; without clearing, three entries would be selected.
  zip->Files().Clear();
  zip->Files().AddString(kReadme);
  zip->Files().AddString(kIntro);
  // With two entries the new name is ignored, both files keep their stored paths and the rename
  // event is raised again.
  EXPECT_EQ(1, zip->Extract(false, L"ignored.txt"));
  EXPECT_TRUE(FileExists(out / kReadme));
  EXPECT_TRUE(FileExists(out / kIntro));
  EXPECT_FALSE(FileExists(out / L"ignored.txt"));
  EXPECT_TRUE(renameAsked);
}

TEST_F(SevenZipTest, SetExtractNameEventRedirectsAnItem) {
  auto zip = Component(L"nonsolid_lzma.7z");
  zip->OnSetExtractName = [&](TSevenZipEx&, uint32_t, std::wstring& name) {
    // The event passes the full output path, base folder included, so the comparison uses out /
    // kReadme and the replacement is a full path too.
    if (name == out / kReadme) name = out / L"elsewhere.txt";
  };
  EXPECT_EQ(1, ExtractOne(*zip, kReadme));
  EXPECT_TRUE(FileExists(out / L"elsewhere.txt"));
  EXPECT_FALSE(FileExists(out / kReadme));
}

TEST_F(SevenZipTest, ExtractNoPathKeepsOnlyFileNames) {
  auto zip = Component(L"solid_lzma2.7z");
  zip->SetExtractOptions(ExtractNoPath);
  EXPECT_EQ(1, ExtractOne(*zip, kIntro));
  EXPECT_TRUE(FileExists(out / L"intro.txt"));
  EXPECT_FALSE(DirExists(out / L"docs"));

  // The option strips folders from the new name as well: x\y\new.txt is written as new.txt and no
  // folder x appears.
  EXPECT_EQ(1, ExtractOne(*zip, kReadme, L"x\\y\\new.txt"));
  EXPECT_EQ(ReadFileBytes(TreeFile(kReadme)), ReadFileBytes(out / L"new.txt"));
  EXPECT_FALSE(DirExists(out / L"x"));
}

TEST_F(SevenZipTest, ExistingFileIsSkippedUnlessOverwriteIsAllowed) {
  // The parent folder has to exist before the old file can be written into it.
  CreateDirectoryW((out / L"docs").c_str(), nullptr);
  WriteFileBytes(out / kReadme, "old");
  auto zip = Component(L"solid_lzma2.7z");

  // Skipped, not counted: the request runs to the end of the archive.
  EXPECT_EQ(0, ExtractOne(*zip, kReadme));
  EXPECT_EQ("old", ReadFileBytes(out / kReadme));

  std::wstring asked;
  // Refusing in the event has the same outcome as having no handler: the file stays and the result
  // is 0. The name passed is the full output path.
  zip->OnExtractOverwrite = [&](TSevenZipEx&, const std::wstring& name, bool& overwrite) {
    asked = name;
    overwrite = false;
  };
  EXPECT_EQ(0, ExtractOne(*zip, kReadme));
  EXPECT_EQ(out / kReadme, asked);
  EXPECT_EQ("old", ReadFileBytes(out / kReadme));

  zip->OnExtractOverwrite = [](TSevenZipEx&, const std::wstring&, bool& overwrite) { overwrite = true; };
  EXPECT_EQ(1, ExtractOne(*zip, kReadme));
  EXPECT_EQ(ReadFileBytes(TreeFile(kReadme)), ReadFileBytes(out / kReadme));

  // The previous step left the correct content. Putting "old" back lets the comparison below prove
  // that the option alone caused a write.
  WriteFileBytes(out / kReadme, "old");
  zip->OnExtractOverwrite = nullptr;
  zip->SetExtractOptions(ExtractOverwrite);
  EXPECT_EQ(1, ExtractOne(*zip, kReadme));
  EXPECT_EQ(ReadFileBytes(TreeFile(kReadme)), ReadFileBytes(out / kReadme));
  EXPECT_TRUE(messages.empty());
}

TEST_F(SevenZipTest, TestModeWritesNothingAndNeverStopsEarly) {
  auto zip = Component(L"solid_lzma2.7z");
  std::vector<std::wstring> tested;
  zip->OnExtractfile = [&](TSevenZipEx&, const std::wstring& name, int64_t) { tested.push_back(name); };
  EXPECT_EQ(0, zip->Extract(true));
  zip->Files().AddString(kReadme);
  // A normal run with this one selected file would stop early and return 1; test mode returns 0
  // because it goes on to the end.
  EXPECT_EQ(0, zip->Extract(true));
  EXPECT_FALSE(DirExists(out / L"docs"));
  EXPECT_FALSE(FileExists(out / kEmptyFile));
  // The list collects names from both runs, so this shows only that the event is raised in test
  // mode at all.
  EXPECT_FALSE(tested.empty());
  EXPECT_EQ(0, zip->ErrCode());
  EXPECT_TRUE(messages.empty());
}

TEST_F(SevenZipTest, CancelStopsTheRunWithCode6AndIsClearedAfterwards) {
  auto zip = Component(L"solid_lzma2.7z");
  int progressCalls = 0;
  // Cancels at the first progress call. The count must then stay at 1, which shows that no
  // progress is reported after the request.
  zip->OnProgress = [&](TSevenZipEx& self, const std::wstring&, int64_t, int64_t) {
    ++progressCalls;
    self.Cancel();
  };
  // A cancelled run also returns 1, the value of a completed request, so callers need error code 6
  // to tell the two apart.
  EXPECT_EQ(1, zip->Extract());
  EXPECT_EQ(1, progressCalls);
  EXPECT_EQ(6, zip->ErrCode());
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(6, messages.back().code);
  EXPECT_EQ(L"User canceled operation", messages.back().message);
  EXPECT_FALSE(zip->CancelRequested());

  // A cancel request made between operations ends with the next one.
  zip->Cancel();
  zip->OnProgress = nullptr;
  // List completes with the full count in spite of the pending request, and the request is gone
  // afterwards.
  EXPECT_EQ(kItemCount, zip->List());
  EXPECT_FALSE(zip->CancelRequested());
}

// The encrypted archive under one password: the right one extracts, another fails on the item's
// key, none asks for one.
struct PasswordCase {
  const char* name;
  const wchar_t* password;
  bool ok;
  int code;  // when not ok: the data of an encrypted item fails on its key
  const wchar_t* message;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PasswordCase. Failures then show the case name instead of raw bytes.
void PrintTo(const PasswordCase& c, std::ostream* os) { *os << c.name; }

class EncryptedArchiveTest : public SevenZipTest, public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(EncryptedArchiveTest, NeedsTheRightPassword) {
  const PasswordCase& c = GetParam();
  auto zip = Component(L"encrypted.7z");
  zip->SetPassword(c.password);
  zip->SetExtractOptions(ExtractOverwrite);
  const int result = ExtractOne(*zip, kReadme);
  if (c.ok) {
    EXPECT_EQ(1, result);
    EXPECT_EQ(ReadFileBytes(TreeFile(kReadme)), ReadFileBytes(out / kReadme));
    EXPECT_TRUE(messages.empty());
  } else {
    // -1 and not -100: the path lookup succeeds without the right password, and only the
    // extraction fails.
    EXPECT_EQ(-1, result);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(c.code, messages.back().code);
    EXPECT_EQ(c.message, messages.back().message);
    // A failed run may or may not leave a file behind. A missing file is treated as empty content,
    // and whatever is left must differ from the real text.
    EXPECT_NE(ReadFileBytes(TreeFile(kReadme)), FileExists(out / kReadme) ? ReadFileBytes(out / kReadme) : "");
  }
}

const PasswordCase kPasswordCases[] = {{"Right", L"tandu-secret", true, 0, L""},
                                       {"Wrong", L"wrong", false, 17, L"Wrong password"},
                                       {"None", L"", false, 24, L"Encrypted: a password is needed"}};
INSTANTIATE_TEST_SUITE_P(EachPassword, EncryptedArchiveTest, ::testing::ValuesIn(kPasswordCases),
                         [](const ::testing::TestParamInfo<PasswordCase>& info) {
                           // The returned text becomes the last part of the test name, so case
                           // names must be unique and made of letters, digits or underscores.
                           return std::string(info.param.name);
                         });

// One byte changed inside the first packed stream: the decoder stops on it, so the library gives
// a data error for the item (7zz t says the same of this archive), not a CRC failure.
TEST_F(SevenZipTest, DamagedPackedDataIsADataError) {
  std::string bytes = ReadFileBytes(Fixture(L"nonsolid_lzma.7z"));
  // A 7z file starts with a 32-byte signature header, so offset 40 lies 8 bytes into the packed
  // data. XOR with a nonzero value changes the byte whatever it was.
  bytes[40] = static_cast<char>(bytes[40] ^ 0x55);
  WriteFileBytes(out / L"damaged.7z", bytes);
  auto zip = Component(out / L"damaged.7z");
  EXPECT_EQ(-1, zip->Extract(true));
  ASSERT_FALSE(messages.empty());
  // The first message names the cause; others may follow it, so the check does not fix their
  // number.
  EXPECT_EQ(2, messages.front().code);
  EXPECT_EQ(L"Data Error", messages.front().message);
  EXPECT_FALSE(messages.front().file.empty());
}

// A missing name is not found (code 1); a file the 7z handler does not take is no archive (22).
TEST_F(SevenZipTest, ArchiveThatCannotBeOpenedNamesItsCause) {
  WriteFileBytes(out / L"not-an-archive.7z", "just text");
  const struct {
    std::wstring name;
    int code;
    const wchar_t* message;
  } cases[] = {{out / L"missing.7z", 1, L"File not found"}, {out / L"not-an-archive.7z", 22, L"Not a 7z archive"}};
  for (const auto& c : cases) {
    messages.clear();
    auto zip = Component(c.name);
    EXPECT_EQ(-1, zip->List());
    EXPECT_EQ(-1, zip->NumberOfFiles());
    EXPECT_EQ(-1, zip->Extract());
    // Three calls fail but only two messages are expected, so one of them must fail without a
    // report.
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ(c.code, messages[0].code);
    EXPECT_EQ(c.message, messages[0].message);
    EXPECT_EQ(c.name, messages[0].file);
  }
}

TEST_F(SevenZipTest, FileThatCannotBeCreatedGivesCode11) {
  // A folder stands where the file should go.
  CreateDirectoryW((out / L"docs").c_str(), nullptr);
  // CreateDirectoryW makes one level at a time, so docs has to exist before the folder that takes
  // the readme's name.
  CreateDirectoryW((out / kReadme).c_str(), nullptr);
  auto zip = Component(L"nonsolid_lzma.7z");
  // Without this option the existing name could be skipped as an existing file, and creation would
  // not be attempted.
  zip->SetExtractOptions(ExtractOverwrite);
  EXPECT_EQ(-1, ExtractOne(*zip, kReadme));
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(11, messages[0].code);
  EXPECT_EQ(L"Could not create file", messages[0].message);
  EXPECT_EQ(out / kReadme, messages[0].file);
  EXPECT_NE(0, zip->LastError());
  // The library asks again for the item; the first, more precise code stays.
  EXPECT_EQ(1u, messages.size());
  EXPECT_EQ(11, zip->ErrCode());
}

TEST_F(SevenZipTest, ExtractedFileGetsPlainAttributesAndTheItemsDate) {
  auto zip = Component(L"solid_lzma2.7z");
  ASSERT_EQ(1, ExtractOne(*zip, kIntro));
  // 7zz keeps a Unix mode in the high word of the attributes; none of it becomes a flag.
  const DWORD attributes = GetFileAttributesW((out / kIntro).c_str());
  // No bits but these two may be set. A missing file fails here too, because GetFileAttributesW
  // then returns a value with all bits set.
  EXPECT_EQ(0u, attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(0u, GetFileAttributesW((out / L"docs\\guide\\chapter1").c_str()) & FILE_ATTRIBUTE_ARCHIVE);
  WIN32_FILE_ATTRIBUTE_DATA source, extracted;
  ASSERT_TRUE(GetFileAttributesExW(TreeFile(kIntro).c_str(), GetFileExInfoStandard, &source));
  ASSERT_TRUE(GetFileAttributesExW((out / kIntro).c_str(), GetFileExInfoStandard, &extracted));
  // The difference is in days; multiplying by 86400 turns it into seconds. DOS times store seconds
  // in steps of two, so an odd second cannot be kept exactly.
  const double seconds =
      std::fabs(FileTimeToDateTime(source.ftLastWriteTime) - FileTimeToDateTime(extracted.ftLastWriteTime)) * 86400;
  EXPECT_LE(seconds, 2.0);  // DOS date-time resolution
}

TEST_F(SevenZipTest, ItemDatedOutsideTheDosRangeIsStillWritten) {
  auto zip = Component(L"old_date.7z");
  // DOS dates begin in 1980, so a 1975 date has no DOS form. That must not cost the file its
  // content, fail the run or cause a message.
  EXPECT_EQ(1, ExtractOne(*zip, L"old.txt"));
  EXPECT_EQ("written in 1975", ReadFileBytes(out / L"old.txt"));
  EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace tandu::test
