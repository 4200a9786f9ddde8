// Archive creation through the full 7-Zip library: what we write is read byte for byte by
// Debian's 7zz, and the settings, path rules and self-extracting cases of Add.
#include "archive/archive_creation.h"
#include "archive/seven_zip.h"
#include "archive/update_callback.h"
#include "archive_fixture.h"
#include "test_support.h"
#include "unix_7zz.h"

#include <gtest/gtest.h>

namespace tandu::test {
namespace {

// Paths are relative to the fixture tree, so the same string serves for the source (through
// TreeFile) and for the extracted copy below any output folder. The empty folder cannot be listed
// here because the loops compare file contents; it needs its own check.
const wchar_t* const kTreeFiles[] = {kReadme,    kIntro,   kBigFile,
                                     kEmptyFile, kUnicode, L"docs\\guide\\chapter2\\notes.txt"};

// Googletest builds a new fixture object for each test, so the scratch folder and the recorded
// messages start empty every time. Within one test they are shared by all its components.
class CreationTest : public ::testing::Test {
 protected:
  // A component over the full library writing `archive` in the scratch folder.
  std::unique_ptr<TSevenZipEx> Writer(const std::wstring& archive) {
    auto zip = std::make_unique<TSevenZipEx>(Fixture(L"7z.dll"));
    zip->SetSZFileName(dir / archive);
    // The handler captures the fixture, so the component must not outlive the test. Recording
    // instead of failing at once lets some tests demand silence and others check the exact message
    // and file.
    zip->OnMessage = [this](TSevenZipEx&, int32_t code, const std::wstring& message, const std::wstring& file) {
      messages.push_back({code, message, file});
    };
    return zip;
  }
  // The whole fixture tree, stored relative to it.
  static void AddTree(TSevenZipEx& zip) {
    // The root folder is cut off the stored paths: tree\docs\readme.txt is stored as
    // docs\readme.txt. The recurse option is or-ed in so that options already set on the component
    // survive.
    zip.SetAddRootDir(Fixture(L"tree"));
    zip.SetAddOptions(zip.AddOptions() | AddRecurseDirs);
    zip.Files().AddString(Fixture(L"tree\\*.*"));
  }
  // 7zz tests and extracts `archive` (a Windows path); every tree file comes out unchanged.
  void Expect7zzExtractsTree(const std::wstring& archive, const std::string& switches = "") {
    // An ASSERT that fails here leaves only this helper; the calling test carries on with its next
    // line.
    std::string output;
    ASSERT_EQ(0, Run7zz("t " + switches + " " + ShellQuoted(archive), output)) << output;
    const std::wstring out = dir / L"7zz-out";
    // Tests call this more than once with the same output folder. Without the removal, a file left
    // by an earlier pass could hide one that is missing from the present archive.
    RemoveTree(out);
    ASSERT_EQ(0, Run7zz("x -y " + switches + " -o" + ShellQuoted(out) + " " + ShellQuoted(archive), output)) << output;
    for (const wchar_t* file : kTreeFiles)
      EXPECT_EQ(ReadFileBytes(TreeFile(file)), ReadFileBytes(out + L"\\" + file)) << Narrow(file);
    // An empty folder has no bytes to compare, so its existence alone shows that folders are
    // stored as items of their own.
    EXPECT_TRUE(DirExists(out + L"\\" + kEmptyDir));
  }

  ScratchDir dir{L"tandu-create"};
  std::vector<RecordedMessage> messages;
};

TEST(CompressionSettings, SentInOrderForLzmaAndPpmd) {
  // Flattens the list to "name=value " in sending order, so one comparison covers names, values,
  // order and absence. Each setting adds a trailing space, which is why the expected strings end
  // in one.
  auto describe = [](const std::vector<CompressionSetting>& settings) {
    std::wstring text;
    for (const CompressionSetting& s : settings)
      text += s.name + L"=" + (s.type == VT_BSTR ? s.text : std::to_wstring(s.number)) + L" ";
    return text;
  };
  // The cases show when a setting is left out. A dictionary, order or memory of 0 is not sent;
  // solid and dictionary belong to LZMA only, so the PPMd case with AddSolid and 24 sends neither;
  // "he=on" needs both AddEncryptFilename and a password, so either one alone adds nothing.
  struct Case {
    TCompressType type;
    TCompressStrength strength;
    int lzma, order, mem;
    AddOpts options;
    bool password;
    const wchar_t* expected;
  } cases[] = {
      {TCompressType::LZMA, TCompressStrength::ULTRA, 24, 10, 30, AddSolid, false, L"X=9 s=on d=24 "},
      {TCompressType::LZMA, TCompressStrength::SAVE, 0, 10, 30, AddEncryptFilename, false, L"X=0 s=off "},
      {TCompressType::PPMD, TCompressStrength::NORMAL, 24, 10, 30, AddEncryptFilename | AddSolid, true,
       L"0=PPMd X=5 o=10 mem=30 he=on "},
      {TCompressType::PPMD, TCompressStrength::FAST, 0, 0, 0, 0, true, L"0=PPMd X=3 "},
      {TCompressType::LZMA, TCompressStrength::MAXIMUM, 0, 0, 0, AddEncryptFilename, true, L"X=7 s=off he=on "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected,
              describe(CompressionSettings(c.type, c.strength, c.lzma, c.order, c.mem, c.options, c.password)));
}

// Each written by us, then tested, extracted and described by 7zz.
TEST_F(CreationTest, ArchivesWeWriteAreReadBy7zzByteForByte) {
  // The LZMA settings name no method, so the library takes its default, which 7zz lists as LZMA2.
  // The number after the colon is the dictionary as a power of two: 20 stands for 1 MiB. The first
  // case leaves the dictionary to the library and therefore checks only the prefix.
  struct Case {
    const char* name;
    TCompressType type;
    TCompressStrength strength;
    AddOpts options;
    int lzmaStrength;
    const char* method;  // in 7zz's technical listing
    const char* solid;
  } cases[] = {
      {"non-solid LZMA2", TCompressType::LZMA, TCompressStrength::MAXIMUM, 0, 0, "Method = LZMA2:", "Solid = -"},
      // A dictionary below the data's size, which the library would shrink a larger one to.
      {"solid, ultra, d=20", TCompressType::LZMA, TCompressStrength::ULTRA, AddSolid, 20, "Method = LZMA2:20",
       "Solid = +"},
      {"PPMd", TCompressType::PPMD, TCompressStrength::NORMAL, 0, 0, "Method = PPMD:o10", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every pass writes the same name; the file is deleted at the end of the loop so that the next
    // pass does not meet the archive of the one before.
    auto zip = Writer(L"made.7z");
    AddTree(*zip);
    // Assigning c.options alone would drop the recursion AddTree has just switched on, and the
    // files in sub-folders would be missing.
    zip->SetAddOptions(zip->AddOptions() | c.options);
    zip->SetLZMACompressType(c.type);
    zip->SetLZMACompressStrength(c.strength);
    zip->SetLZMAStrength(c.lzmaStrength);
    // Memory is a power of two as well, here 16 MiB. The order is not set, so the "o10" expected
    // in the listing is the default.
    if (c.type == TCompressType::PPMD) zip->SetLPPMDmem(24);
    ASSERT_EQ(0, zip->Add());
    EXPECT_EQ(std::vector<std::wstring>{dir / L"made.7z"}, zip->NamesOfVolumesWritten());
    Expect7zzExtractsTree(dir / L"made.7z");
    std::string listing;
    ASSERT_EQ(0, Run7zz("l -slt " + ShellQuoted(dir / L"made.7z"), listing));
    EXPECT_NE(std::string::npos, listing.find(c.method)) << listing;
    EXPECT_NE(std::string::npos, listing.find(c.solid)) << listing;
    // 7zz runs as a Linux program and lists paths with forward slashes, whatever separator the
    // sources were given with.
    EXPECT_NE(std::string::npos, listing.find("Path = docs/guide/chapter1/intro.txt")) << listing;
    ::DeleteFileW((dir / L"made.7z").c_str());
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(CreationTest, VolumeSetWeWriteIsReadBy7zzAndByUs) {
  // The second set runs past nine volumes, where the names' padding starts to matter.
  const struct {
    // Both counts follow from one archive size: 13 volumes of 256 KiB mean more than 12 * 256 KiB
    // = 3 MiB and at most 3.25 MiB, which takes 4 volumes of 1 MiB. A change to the fixture tree's
    // size can change both numbers.
    int32_t volumeSize;
    size_t volumes;
  } cases[] = {{1 << 20, 4}, {256 << 10, 13}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.volumeSize);
    const std::wstring name = L"split" + std::to_wstring(c.volumes) + L".7z";
    auto zip = Writer(name);
    AddTree(*zip);
    // SAVE sends X=0, which stores without compressing. The archive's size then follows the tree's
    // data and the volume counts stay predictable.
    zip->SetLZMACompressStrength(TCompressStrength::SAVE);
    zip->SetVolumeSize(c.volumeSize);
    ASSERT_EQ(0, zip->Add());
    const std::vector<std::wstring>& names = zip->NamesOfVolumesWritten();
    ASSERT_EQ(c.volumes, names.size());
    for (size_t k = 0; k < names.size(); ++k) {
      wchar_t suffix[8];
      // Volumes count from 1 and are padded to three digits: k = 0 gives ".001" and k = 9 gives
      // ".010".
      swprintf(suffix, 8, L".%03u", static_cast<unsigned>(k + 1));
      EXPECT_EQ(dir / name + suffix, names[k]);
    }
    // Only the first volume is named; 7zz finds the others by their numbers.
    Expect7zzExtractsTree(dir / name + L".001");

    auto reader = MakeComponent(dir / name + L".001", messages);
    reader->SetExtrBaseDir(dir / L"ours");
    ASSERT_EQ(kItemCount, reader->List());
    // List has filled Files with the archive's entries. Emptying it leaves Extract without a
    // selection, and the comparison below expects every file to come out in that case.
    reader->Files().Clear();
    EXPECT_EQ(0, reader->Extract());
    for (const wchar_t* file : kTreeFiles)
      EXPECT_EQ(ReadFileBytes(TreeFile(file)), ReadFileBytes(dir / (std::wstring(L"ours\\") + file))) << Narrow(file);
    RemoveTree(dir / L"ours");
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(CreationTest, SelfExtractingSplitSetHasTheStubInItsFirstVolume) {
  const std::string stub = ReadFileBytes(Fixture(L"stub.exe"));
  auto zip = Writer(L"setup.7z");
  AddTree(*zip);
  zip->SetLZMACompressStrength(TCompressStrength::SAVE);
  // The module comes before the switch: SetSFXCreate needs the stub to turn the feature on, and it
  // then changes the archive's name from .7z to .exe.
  zip->SetSFXModule(Fixture(L"stub.exe"));
  zip->SetSFXCreate(true);
  zip->SetVolumeSize(1 << 20);
  ASSERT_EQ(0, zip->Add());
  EXPECT_EQ(dir / L"setup.exe", zip->SZFileName());
  const std::vector<std::wstring>& names = zip->NamesOfVolumesWritten();
  ASSERT_EQ(4u, names.size());
  // The first volume bears the executable's plain name, without ".001", so that it can be started;
  // numbering goes on at ".002".
  EXPECT_EQ(dir / L"setup.exe", names[0]);
  EXPECT_EQ(dir / L"setup.exe.002", names[1]);
  std::string whole;
  for (const std::wstring& name : names) whole += ReadFileBytes(name);
  EXPECT_EQ(stub, whole.substr(0, stub.size()));
  // The stub counts towards the first volume's size, so that volume holds 1 MiB less the stub of
  // archive data.
  EXPECT_EQ(size_t{1} << 20, ReadFileBytes(names[0]).size());

  // 7zz reads the archive behind the stub; we read the set through the executable.
  WriteFileBytes(dir / L"behind-stub.7z", whole.substr(stub.size()));
  // Joining the volumes and cutting off the stub must leave a complete ordinary archive.
  Expect7zzExtractsTree(dir / L"behind-stub.7z");
  auto reader = MakeComponent(dir / L"setup.exe", messages);
  EXPECT_EQ(kItemCount, reader->List());
  EXPECT_TRUE(reader->IsSFX());
  // The offset at which the reader finds the archive is exactly the stub's length.
  EXPECT_EQ(static_cast<int64_t>(stub.size()), reader->SFXOffset());
}

TEST_F(CreationTest, EncryptedNamesOpenWithThePasswordOnly) {
  auto zip = Writer(L"secret.7z");
  AddTree(*zip);
  zip->SetPassword(L"tandu-pass");
  zip->SetAddOptions(zip->AddOptions() | AddEncryptFilename);
  ASSERT_EQ(0, zip->Add());
  Expect7zzExtractsTree(dir / L"secret.7z", "-ptandu-pass");
  std::string listing;
  // A wrong password must fail the listing itself, not just the extraction, since the names are
  // encrypted too.
  EXPECT_NE(0, Run7zz("l -pwrong " + ShellQuoted(dir / L"secret.7z"), listing));
  EXPECT_EQ(std::string::npos, listing.find("readme.txt")) << listing;
  // Archive headers hold names in UTF-16, so "readme" is looked for as 6 letters with 5 zero bytes
  // between them. The length 11 must be given: without it the search text would end at the first
  // zero byte, after "r".
  EXPECT_EQ(std::string::npos, ReadFileBytes(dir / L"secret.7z").find("r\0e\0a\0d\0m\0e", 0, 11));

  auto reader = MakeComponent(dir / L"secret.7z", messages);
  // The failed List does not spoil the component; the same reader succeeds once the password is
  // set.
  EXPECT_EQ(-1, reader->List());
  reader->SetPassword(L"tandu-pass");
  EXPECT_EQ(kItemCount, reader->List());
}

TEST_F(CreationTest, MasksSelectFoldersAndExtensions) {
  struct Case {
    const char* name;
    std::wstring entry;
    AddOpts options;
    std::vector<std::wstring> stored;  // as our List reports them, sorted
  } cases[] = {
      {"every file, recursive",
       L"tree\\docs\\*.*",
       AddRecurseDirs,
       {L"docs\\", L"docs\\guide\\", L"docs\\guide\\chapter1\\", L"docs\\guide\\chapter1\\intro.txt",
        L"docs\\guide\\chapter2\\", L"docs\\guide\\chapter2\\notes.txt", L"docs\\readme.txt"}},
      {"direct files and sub-folder items",
       L"tree\\docs\\*.txt",
       0,
       {L"docs\\", L"docs\\guide\\", L"docs\\readme.txt"}},
      {"the mask's letter case counts",
       L"tree\\docs\\*.TXT",
       AddRecurseDirs,
       {L"docs\\", L"docs\\guide\\", L"docs\\guide\\chapter1\\", L"docs\\guide\\chapter2\\"}},
      {"names only, no folders",
       L"tree\\docs\\*.*",
       AddRecurseDirs | AddStoreOnlyFilename,
       {L"docs\\", L"intro.txt", L"notes.txt", L"readme.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto zip = Writer(L"masks.7z");
    zip->SetAddRootDir(Fixture(L"tree"));
    // Set outright here, not or-ed, so that a case without AddRecurseDirs really runs without
    // recursion.
    zip->SetAddOptions(c.options);
    zip->Files().AddString(Fixture(c.entry));
    ASSERT_EQ(0, zip->Add());
    auto reader = MakeComponent(dir / L"masks.7z", messages);
    ASSERT_GT(reader->List(), 0);
    std::vector<std::wstring> stored = reader->Files().WStrings;
    // The order of items in the archive is not under test; the expected lists must be written in
    // sorted order.
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(c.stored, stored);
    ::DeleteFileW((dir / L"masks.7z").c_str());
  }
}

// Asks the update callback for the path directly. No archive is written and the paths need not
// exist on the disk.
TEST_F(CreationTest, StoredPathFollowsTheRootDriveAndNameRules) {
  struct Case {
    const char* name;
    std::wstring root, file;
    AddOpts options;
    bool renameToDrive;
    std::wstring stored;
  } cases[] = {
      {"inside the root, case ignored", L"C:\\DATA\\", L"c:\\data\\sub\\a.txt", 0, false, L"sub\\a.txt"},
      {"outside the root", L"C:\\DATA\\", L"D:\\x\\y.txt", 0, false, L"x\\y.txt"},
      {"drive letter kept", L"C:\\DATA\\", L"D:\\x\\y.txt", AddIncludeDriveLetter, false, L"D\\x\\y.txt"},
      {"name only", L"", L"D:\\x\\y.txt", AddStoreOnlyFilename, false, L"y.txt"},
      {"renamed to a drive path", L"C:\\DATA\\", L"c:\\data\\a.txt", 0, true, L"renamed\\a.txt"},
      {"network path untouched", L"", L"\\\\server\\share\\f.txt", 0, false, L"\\\\server\\share\\f.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto zip = Writer(L"unused.7z");
    zip->SetAddOptions(c.options);
    // The drive rule is applied to the hook's answer too: "a.txt" becomes "E:\renamed\a.txt", and
    // the drive is then dropped, leaving "renamed\a.txt".
    if (c.renameToDrive)
      zip->OnSetAddName = [](TSevenZipEx&, uint32_t, std::wstring& name) { name = L"E:\\renamed\\" + name; };
    // The callback is given a plain pointer to the component, so it is declared after it and goes
    // first at the end of each pass.
    win::ComPtr<TMyArchiveUpdateCallback> callback(new TMyArchiveUpdateCallback(zip.get()));
    callback->RootDir = c.root;
    callback->AddItem(c.file, 1, FILETIME{}, FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(c.stored, callback->StoredPath(0));
  }
}

TEST_F(CreationTest, SelfExtractingSettingsAndFailures) {
  const std::wstring bigStub = dir / L"big.sfx";
  // Only the stub's size matters in these cases, so any 30000 bytes will do.
  WriteFileBytes(bigStub, std::string(30000, 'M'));
  // The first volume of a split self-extracting archive holds the stub and at least 7 bytes
  // more, whichever of the two settings comes first.
  const struct {
    // With the size set first, switching the stub on raises any nonzero size under 30000 + 7 =
    // 30007. With the stub first, SetVolumeSize raises only sizes below 30000: 29999 becomes 30007
    // while 30003 stays. Zero means "not split" and is kept in both orders.
    const char* name;
    bool volumeFirst;
    int32_t volumeSize, expected;
  } raises[] = {
      {"size first, far below the stub", true, 1000, 30007},
      {"size first, the stub's size", true, 30000, 30007},
      {"size first, 6 bytes above the stub", true, 30006, 30007},
      {"size first, 7 bytes above the stub", true, 30007, 30007},
      {"size first, larger", true, 40000, 40000},
      {"size first, not split", true, 0, 0},
      {"stub first, far below the stub", false, 500, 30007},
      {"stub first, below the stub", false, 29999, 30007},
      {"stub first, from the stub's size on: kept", false, 30003, 30003},
      {"stub first, larger", false, 40000, 40000},
      {"stub first, not split", false, 0, 0},
  };
  for (const auto& r : raises) {
    SCOPED_TRACE(r.name);
    auto zip = Writer(L"a.7z");
    zip->SetSFXModule(bigStub);
    if (r.volumeFirst) zip->SetVolumeSize(r.volumeSize);
    zip->SetSFXCreate(true);
    EXPECT_TRUE(zip->SFXCreate());
    EXPECT_EQ(30000, zip->SFXOffset());
    if (!r.volumeFirst) zip->SetVolumeSize(r.volumeSize);
    EXPECT_EQ(r.expected, zip->VolumeSize());
  }
  {
    SCOPED_TRACE("missing module: a plain archive under the unchanged name");
    auto zip = Writer(L"plain.7z");
    zip->SetSFXModule(dir / L"no-such.sfx");
    zip->SetSFXCreate(true);
    // The request is refused through the property, not by an error: Add still succeeds afterwards.
    EXPECT_FALSE(zip->SFXCreate());
    zip->Files().AddString(TreeFile(kReadme));
    ASSERT_EQ(0, zip->Add());
    EXPECT_EQ(dir / L"plain.7z", zip->SZFileName());
    EXPECT_FALSE(FileExists(dir / L"plain.exe"));
  }
  {
    SCOPED_TRACE("existing executable: code 9");
    WriteFileBytes(dir / L"taken.exe", "keep me");
    auto zip = Writer(L"taken.7z");
    zip->SetSFXModule(bigStub);
    zip->SetSFXCreate(true);
    zip->Files().AddString(TreeFile(kReadme));
    EXPECT_EQ(-1, zip->Add());
    EXPECT_EQ(9, zip->ErrCode());
    // The list is shared by the whole test, so a count of one also shows that the missing module
    // above was passed over without a message.
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(L"Could not create SFX", messages.back().message);
    EXPECT_EQ(dir / L"taken.exe", messages.back().file);
    EXPECT_EQ(ERROR_FILE_EXISTS, zip->LastError());
    // The check comes before anything is written: the file in the way keeps its content and no
    // volume is reported.
    EXPECT_EQ("keep me", ReadFileBytes(dir / L"taken.exe"));
    EXPECT_TRUE(zip->NamesOfVolumesWritten().empty());
  }
}

TEST_F(CreationTest, NothingToAddKeepsAnExistingArchive) {
  WriteFileBytes(dir / L"old.7z", "an earlier archive");
  auto zip = Writer(L"old.7z");
  std::vector<int64_t> announced;
  zip->OnPreProgress = [&](TSevenZipEx&, int64_t total) { announced.push_back(total); };
  zip->Files().AddString(dir / L"missing.txt");
  EXPECT_EQ(-1, zip->Add());
  EXPECT_EQ(10, zip->ErrCode());
  // The braces make a list with the single element 0: the total is announced once, as zero bytes,
  // before Add gives up.
  EXPECT_EQ(std::vector<int64_t>{0}, announced);
  EXPECT_EQ("an earlier archive", ReadFileBytes(dir / L"old.7z"));
}

TEST_F(CreationTest, FilesAreReadFromTheirStartAfterASelfExtractingArchiveWasRead) {
  auto zip = Writer(L"after-sfx.7z");
  // Reading an executable leaves the component knowing an archive offset. If Add applied that
  // offset to its source files, the stored copy would lack its beginning, so the same component is
  // used for both steps.
  ASSERT_TRUE(zip->SFXCheck(Fixture(L"sfx_window.exe")));
  zip->SetAddRootDir(Fixture(L"tree"));
  zip->Files().AddString(TreeFile(kBigFile));
  ASSERT_EQ(0, zip->Add());
  std::string output;
  ASSERT_EQ(0, Run7zz("x -y -o" + ShellQuoted(dir / L"x") + " " + ShellQuoted(dir / L"after-sfx.7z"), output));
  EXPECT_EQ(ReadFileBytes(TreeFile(kBigFile)), ReadFileBytes(dir / L"x\\bin\\app.dat"));
}

TEST_F(CreationTest, ConvertsToASelfExtractingExecutableAndBack) {
  auto zip = Writer(L"conv.7z");
  AddTree(*zip);
  ASSERT_EQ(0, zip->Add());
  // Kept in memory because conv.7z is deleted before the way back.
  const std::string archive = ReadFileBytes(dir / L"conv.7z");
  zip->SetSFXModule(Fixture(L"stub.exe"));
  ASSERT_TRUE(zip->Convert7ztoSFX(dir / L"conv.7z"));
  EXPECT_EQ(ReadFileBytes(Fixture(L"stub.exe")) + archive, ReadFileBytes(dir / L"conv.exe"));
  EXPECT_FALSE(zip->Convert7ztoSFX(dir / L"conv.7z"));  // the executable exists now: code 8
  EXPECT_EQ(8, zip->ErrCode());

  ::DeleteFileW((dir / L"conv.7z").c_str());
  ASSERT_TRUE(zip->SFXCheck(dir / L"conv.exe"));
  // With the original archive gone, the file compared next can only come from this conversion; it
  // must equal the first archive byte for byte.
  ASSERT_TRUE(zip->ConvertSFXto7z(dir / L"conv.exe"));
  EXPECT_EQ(archive, ReadFileBytes(dir / L"conv.7z"));
}

}  // namespace
}  // namespace tandu::test
