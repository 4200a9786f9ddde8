// Volumes: sets written by 7zz read across boundaries, a missing volume asked for, and the
// writer's volume naming and boundaries.
#include "archive/archive_errors.h"
#include "archive/seven_zip.h"
#include "archive/stream_reader.h"
#include "archive/stream_writer.h"
#include "archive_fixture.h"
#include "modal_driver.h"
#include "test_support.h"
#include "unix_7zz.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tandu::test {
namespace {

// These paths are relative both to the source tree and to the extraction folder, so one entry
// finds the original and its extracted copy.
const wchar_t* const kTreeFiles[] = {kReadme,    kIntro,   kBigFile,
                                     kEmptyFile, kUnicode, L"docs\\guide\\chapter2\\notes.txt"};

// The folder is joined directly, so it must end with a delimiter. For example, k = 2 gives
// "split.7z.002" in that folder.
std::wstring SetVolume(const std::wstring& folder, int k) { return folder + L"split.7z." + PaddedVolumeNumber(k); }

// Each test gets its own copy of the set in a scratch folder, so it can delete, move or replace
// volumes without touching the fixtures.
class VolumeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int k = 1; k <= 4; ++k)
      ASSERT_TRUE(
          ::CopyFileW(Fixture(L"split.7z." + PaddedVolumeNumber(k)).c_str(), SetVolume(dir.Path(), k).c_str(), FALSE));
    // The fixture set must be exactly four volumes long: the loops to 4 and the expected volume
    // counts below depend on it.
    ASSERT_FALSE(FileExists(Fixture(L"split.7z.005")));
  }
  // Each call makes a new component on the first volume, but all of them record into the same
  // `messages`. Tests that loop over cases therefore clear that vector before each one.
  std::unique_ptr<TSevenZipEx> Component() {
    auto zip = MakeComponent(SetVolume(dir.Path(), 1), messages);
    zip->SetExtrBaseDir(dir / L"out");
    return zip;
  }
  // The four volumes' bytes, one after the other.
  std::string WholeSet() const {
    std::string bytes;
    for (int k = 1; k <= 4; ++k) bytes += ReadFileBytes(SetVolume(dir.Path(), k));
    return bytes;
  }

  ScratchDir dir{L"tandu-volumes"};
  std::vector<RecordedMessage> messages;
};

TEST_F(VolumeTest, SetWrittenBy7zzIsListedAndExtractedAcrossBoundaries) {
  auto zip = Component();
  ASSERT_EQ(kItemCount, zip->List());
  // List has filled the file list. Extract runs here with the list emptied, and is expected to
  // write the whole tree rather than a selection.
  zip->Files().Clear();
  EXPECT_EQ(0, zip->Extract());
  for (const wchar_t* file : kTreeFiles)
    EXPECT_EQ(ReadFileBytes(TreeFile(file)), ReadFileBytes(dir / (std::wstring(L"out\\") + file))) << Narrow(file);
  EXPECT_TRUE(messages.empty());
}

TEST_F(VolumeTest, ReaderReportsTheWholeSetAndReadsAcrossABoundary) {
  auto zip = Component();
  // The reader is given a plain pointer to the component, so it is declared after it and destroyed
  // first.
  win::ComPtr<TMyStreamReader> reader(new TMyStreamReader(zip.get(), SetVolume(dir.Path(), 1), true));
  const std::string whole = WholeSet();
  UINT64 size = 0;
  ASSERT_EQ(S_OK, reader->GetSize(&size));
  EXPECT_EQ(whole.size(), size);
  EXPECT_TRUE(reader->Multivolume());
  EXPECT_EQ(4, reader->VolumeCount());
  // Around each boundary, and the end of the set: the buffer is filled contiguously.
  const int64_t volume = 1 << 20;
  // The first start takes 10 bytes from volume 1 and 10 from volume 2; the second takes 1 byte and
  // then 19. The third stays inside volume 3, 4096 bytes before its end. The last has only 5 bytes
  // left to read.
  for (int64_t start : {volume - 10, 2 * volume - 1, 3 * volume - 4096, static_cast<int64_t>(whole.size()) - 5}) {
    std::string buffer(20, '\0');
    UINT32 got = 0;
    ASSERT_EQ(S_OK, reader->Seek(start, sevenzip::kSeekSet, nullptr));
    ASSERT_EQ(S_OK, reader->Read(buffer.data(), 20, &got));
    // substr stops at the end of the text, so the last start expects 5 bytes. The short read must
    // still return S_OK, with `got` giving the true count.
    const std::string expected = whole.substr(static_cast<size_t>(start), 20);
    EXPECT_EQ(expected.size(), got) << start;
    EXPECT_EQ(expected, buffer.substr(0, got)) << start;
  }
}

TEST_F(VolumeTest, MissingMiddleVolumeIsAskedForUntilSuppliedOrCancelled) {
  const std::wstring moved = dir / L"elsewhere.bin";
  // The volume keeps its content under an unrelated name and is never moved back, so each case
  // starts with the same gap and a supplied answer must be opened by its given path.
  ASSERT_TRUE(::MoveFileW(SetVolume(dir.Path(), 2).c_str(), moved.c_str()));
  struct Case {
    const char* name;
    std::vector<std::wstring> answers;  // empty text: cancel
    int listResult;
  } cases[] = {
      {"supplied at once", {moved}, kItemCount},
      {"a wrong path first", {dir / L"nowhere.bin", moved}, kItemCount},
      {"cancelled", {L""}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    std::vector<std::wstring> asked;
    auto zip = Component();
    zip->OnOpenVolume = [&](std::wstring& name, bool, bool& cancel) {
      asked.push_back(name);
      // The n-th question gets the n-th answer, and further questions repeat the last one instead
      // of reading past the end. With two answers, a third question gets index min(3, 2) - 1 = 1.
      const std::wstring answer = c.answers[std::min(asked.size(), c.answers.size()) - 1];
      if (answer.empty()) {
        cancel = true;
      } else {
        name = answer;
      }
    };
    EXPECT_EQ(c.listResult, zip->List());
    // The counts must match exactly: a wrong path brings a second question, and an accepted one is
    // not asked for again. It also ensures that `asked` has a first entry for the next check.
    ASSERT_EQ(c.answers.size(), asked.size());
    EXPECT_EQ(SetVolume(dir.Path(), 2), asked.front());
    if (c.listResult < 0) {
      ASSERT_EQ(1u, messages.size());
      EXPECT_EQ(1, messages.front().code);
    }
  }
}

// Numbered files beside a whole set that are not part of it: the set is read by consecutive
// number, up to the volume holding the archive's end, and each stray file is reported.
TEST_F(VolumeTest, StrayNumberedFilesBesideAWholeSetAreReportedAndIgnored) {
  struct Case {
    const char* name;
    std::vector<std::pair<const wchar_t*, std::string>> files;  // written beside the set
  } cases[] = {
      {"an empty next volume", {{L"split.7z.005", ""}}},
      {"a next volume the archive does not reach", {{L"split.7z.005", "left over"}}},
      {"a file after a gap", {{L"split.7z.009", "x"}}},
      {"a number that would make a huge table", {{L"split.7z.099999999", ""}, {L"split.7z.999999999", "x"}}},
      {"the next volume's number, padded otherwise", {{L"split.7z.05", "x"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    // The files are written before the component and reader are made, so they are already there
    // when the set is opened.
    for (const auto& [name, bytes] : c.files) WriteFileBytes(dir / name, bytes);
    auto zip = Component();
    win::ComPtr<TMyStreamReader> reader(new TMyStreamReader(zip.get(), SetVolume(dir.Path(), 1), true));
    EXPECT_EQ(4, reader->VolumeCount());
    UINT64 size = 0;
    ASSERT_EQ(S_OK, reader->GetSize(&size));
    EXPECT_EQ(WholeSet().size(), size);
    reader = {};

    // The reader above has opened the set as well, so any notices from it are dropped, leaving
    // those of List and Extract to be counted.
    messages.clear();
    EXPECT_EQ(kItemCount, zip->List());
    zip->Files().Clear();
    EXPECT_EQ(0, zip->Extract());
    EXPECT_EQ(ReadFileBytes(TreeFile(kBigFile)), ReadFileBytes(dir / L"out\\bin\\app.dat"));
    // Once per opening of the archive (List, Extract), sorted by name.
    std::vector<std::wstring> reported, expected;
    for (const RecordedMessage& m : messages) {
      EXPECT_EQ(kNoticeStrayVolume, m.code);
      reported.push_back(m.file);
    }
    for (int pass = 0; pass < 2; ++pass)
      for (const auto& [name, bytes] : c.files) expected.push_back(dir / name);
    // Each opening sorts its own notices, so the two halves are sorted separately. Two strays A
    // and B must come out as A, B, A, B; sorting the whole list would give A, A, B, B.
    std::sort(expected.begin(), expected.begin() + static_cast<long>(c.files.size()));
    std::sort(expected.begin() + static_cast<long>(c.files.size()), expected.end());
    EXPECT_EQ(expected, reported);
    // Stray files give notices only and must not leave an error code behind.
    EXPECT_EQ(0, zip->ErrCode());
    // The strays go so that the next case sees only its own files, and the output folder goes so
    // that its comparison cannot pass on an earlier extraction.
    for (const auto& [name, bytes] : c.files) ::DeleteFileW((dir / name).c_str());
    RemoveTree(dir / L"out");
  }
}

// A second volume that cannot be read, with later volumes beside it: the message names it.
TEST_F(VolumeTest, AMissingVolumeIsNamedInTheMessage) {
  const std::wstring second = SetVolume(dir.Path(), 2);
  struct Case {
    const char* name;
    const char* make;  // a shell command the volume's Unix path is appended to; empty: no file
  } cases[] = {
      {"absent", ""},
      {"a folder", "mkdir"},
      {"a named pipe", "mkfifo"},
      {"empty", ": >"},
  };
  // Volumes 3 and 4 stay, so the set has a gap rather than an early end. Every case removes what
  // it made at this path, so each starts with the name free.
  ASSERT_TRUE(::DeleteFileW(second.c_str()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string output;
    // The "absent" case has an empty command and makes nothing. The "empty" case runs `: >`
    // followed by the path, which creates a file of zero bytes.
    if (*c.make) {
      ASSERT_EQ(0, RunUnixShell(std::string(c.make) + " " + ShellQuoted(second), output)) << output;
    }
    messages.clear();
    auto zip = Component();
    zip->OnOpenVolume = [](std::wstring&, bool, bool& cancel) { cancel = true; };
    EXPECT_EQ(-1, zip->List());
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(kErrFileNotFound, messages.front().code);
    EXPECT_EQ(second, messages.front().file);
    // `rm -rf` removes a folder, a pipe or a file alike, and also succeeds when nothing is there,
    // so one command serves every case.
    ASSERT_EQ(0, RunUnixShell("rm -rf " + ShellQuoted(second), output)) << output;
  }
}

// Volume numbers run to 99,999: a file of that number counts as a later volume and opens; the
// next number is no volume's.
TEST_F(VolumeTest, TheHighestVolumeNumberIsReadAndTheNextIsNot) {
  const struct {
    const wchar_t* name;
    int number;
    bool isVolume;
  } cases[] = {{L"split.7z.99999", 99999, true}, {L"split.7z.100000", 100000, false}};
  // Only the first volume is left, so the file written in each case decides alone whether a later
  // volume exists.
  for (int k = 2; k <= 4; ++k) ASSERT_TRUE(::DeleteFileW(SetVolume(dir.Path(), k).c_str()));
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.name));
    WriteFileBytes(dir / c.name, "a later volume");
    std::vector<std::wstring> asked;
    auto zip = Component();
    zip->OnOpenVolume = [&](std::wstring& name, bool, bool& cancel) {
      asked.push_back(name);
      cancel = true;
    };
    // With only the first volume there, a later volume beside it makes the reader ask for the
    // second; without one the archive is cut short.
    EXPECT_EQ(-1, zip->List());
    EXPECT_EQ(c.isVolume ? std::vector<std::wstring>{SetVolume(dir.Path(), 2)} : std::vector<std::wstring>{}, asked);
    win::ComPtr<TMyStreamReader> reader(new TMyStreamReader(zip.get(), SetVolume(dir.Path(), 1), true));
    // List may have added a question, so the record is emptied to show that opening a volume by
    // number does not call the handler.
    asked.clear();
    EXPECT_EQ(c.isVolume, reader->OpenVolume(c.number));
    EXPECT_TRUE(asked.empty());
    // The reader is released before the deletion, because a volume it still held open could make
    // the deletion fail.
    reader = {};
    ASSERT_TRUE(::DeleteFileW((dir / c.name).c_str()));
  }
}

// With volume 4 gone there is no later volume to reveal a gap. The set simply looks three volumes
// long, so nothing is asked and the archive ends too early.
TEST_F(VolumeTest, MissingLastVolumeIsReportedAsCutShort) {
  ASSERT_TRUE(::DeleteFileW(SetVolume(dir.Path(), 4).c_str()));
  auto zip = Component();
  bool asked = false;
  zip->OnOpenVolume = [&](std::wstring&, bool, bool& cancel) { asked = cancel = true; };
  EXPECT_EQ(-1, zip->List());
  EXPECT_FALSE(asked);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(kErrUnexpectedEnd, messages.back().code);
}

TEST_F(VolumeTest, MissingVolumeWithoutHandlerShowsTheSelectVolumeDialog) {
  // Volume 4 remains beside the gap, which is what makes the component want volume 3.
  ASSERT_TRUE(::DeleteFileW(SetVolume(dir.Path(), 3).c_str()));
  auto zip = Component();
  // No window to own the dialog: not asked.
  ui::ExpectNoWindow("listing without an owner window", [&] { EXPECT_EQ(-1, zip->List()); });
  zip->SetHandle(::GetDesktopWindow());
  // List blocks inside the modal dialog, so the second function acts on the dialog while List is
  // running. Cancelling it must make List fail just as a cancelling handler does.
  ui::DriveModal(
      L"Select volume", [&] { EXPECT_EQ(-1, zip->List()); },
      [](HWND dialog) { ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
}

TEST(VolumeWriter, VolumeNamesAndBoundaries) {
  ScratchDir dir(L"tandu-writer");
  const std::string stub(120, 'S');
  struct Case {
    const char* name;
    // A size of 0 means no splitting: one file under the plain name, without a number.
    int32_t volumeSize;
    bool sfx;
    std::vector<uint32_t> writes;
    std::vector<std::wstring> names;
    std::vector<size_t> sizes;
  } cases[] = {
      {"250 bytes", 100, false, {250}, {L"a.7z.001", L"a.7z.002", L"a.7z.003"}, {100, 100, 50}},
      {"ending on a boundary", 100, false, {120, 80}, {L"a.7z.001", L"a.7z.002"}, {100, 100}},
      {"one file", 0, false, {70, 30}, {L"a.7z"}, {100}},
      {"self-extracting", 200, true, {300}, {L"a.exe", L"a.exe.002", L"a.exe.003"}, {200, 200, 20}},
      {"past nine volumes",
       10,
       false,
       {115},
       {L"a.7z.001", L"a.7z.002", L"a.7z.003", L"a.7z.004", L"a.7z.005", L"a.7z.006", L"a.7z.007", L"a.7z.008",
        L"a.7z.009", L"a.7z.010", L"a.7z.011", L"a.7z.012"},
       {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring archive = dir / (c.sfx ? L"a.exe" : L"a.7z");
    // The stub must be in the file before the writer is created, and it counts towards the first
    // volume. With 120 stub bytes and 300 written at 200 per volume, a.exe takes 80 of the new
    // bytes, the second volume 200 and the third 20.
    if (c.sfx) WriteFileBytes(archive, stub);
    std::string written = c.sfx ? stub : "";
    int lastError = 0;
    {
      // The writer lives only in this block, so it is destroyed before the volumes are read back
      // and deleted.
      auto writer = TMyStreamWriter::Create(&lastError, archive, 45000.0, FILE_ATTRIBUTE_ARCHIVE, c.volumeSize, c.sfx);
      ASSERT_TRUE(writer);
      for (uint32_t n : c.writes) {
        std::string data(n, '\0');
        // The letters run on from one write to the next, so lost, repeated or swapped bytes show
        // up in the joined text. In the 120 + 80 case the second write starts at 120 % 26 = 16,
        // the letter 'q'.
        for (uint32_t i = 0; i < n; ++i) data[i] = static_cast<char>('a' + (written.size() + i) % 26);
        UINT32 done = 0;
        ASSERT_EQ(S_OK, writer->Write(data.data(), n, &done));
        EXPECT_EQ(n, done);
        written += data;
      }
      std::vector<std::wstring> expected;
      for (const std::wstring& name : c.names) expected.push_back(dir / name);
      EXPECT_EQ(expected, writer->VolumeNames());
    }
    std::string joined;
    for (size_t k = 0; k < c.names.size(); ++k) {
      const std::string bytes = ReadFileBytes(dir / c.names[k]);
      EXPECT_EQ(c.sizes[k], bytes.size()) << Narrow(c.names[k]);
      joined += bytes;
      ::DeleteFileW((dir / c.names[k]).c_str());
    }
    EXPECT_EQ(written, joined);
    // No volume may follow the expected ones. The 200 bytes that end on a boundary must not leave
    // an empty "a.7z.003", and the unsplit archive must not have an "a.7z.002".
    const int next = static_cast<int>(c.names.size()) + 1;
    EXPECT_FALSE(FileExists(dir / (c.sfx ? L"a.exe." : L"a.7z.") + PaddedVolumeNumber(next)));
    EXPECT_EQ(0, lastError);
  }
}

// Three digits is a minimum width, not a limit: 1234 keeps all four.
TEST(VolumeNames, NumbersArePaddedToThreeDigits) {
  const struct {
    int number;
    const wchar_t* text;
  } cases[] = {{1, L"001"}, {9, L"009"}, {10, L"010"}, {99, L"099"}, {100, L"100"}, {999, L"999"}, {1234, L"1234"}};
  for (const auto& c : cases) EXPECT_EQ(c.text, PaddedVolumeNumber(c.number)) << c.number;
}

TEST(VolumeWriter, SeekingBackWritesIntoTheVolumeHoldingThePosition) {
  ScratchDir dir(L"tandu-writer");
  int lastError = 0;
  {
    auto writer = TMyStreamWriter::Create(&lastError, dir / L"b.7z", 45000.0, FILE_ATTRIBUTE_ARCHIVE, 10, false);
    ASSERT_TRUE(writer);
    UINT32 done = 0;
    writer->Write("0123456789abcdefghij0123", 24, &done);
    // The position counts over the whole set. The first write filled volumes of 10, 10 and 4
    // bytes; the four bytes from 8 on replace the last two of volume 1 and the first two of volume
    // 2. Everything after them stays, and volume 3 is neither cut nor changed.
    writer->Seek(8, sevenzip::kSeekSet, nullptr);
    writer->Write("XYZW", 4, &done);
  }
  EXPECT_EQ("01234567XY", ReadFileBytes(dir / L"b.7z.001"));
  EXPECT_EQ("ZWcdefghij", ReadFileBytes(dir / L"b.7z.002"));
  EXPECT_EQ("0123", ReadFileBytes(dir / L"b.7z.003"));
}

TEST(WideStringList, RemoveStringIgnoresCaseAndMovesTheLastEntry) {
  TWideStringList_ list;
  list.RemoveString(L"x");  // empty: nothing happens
  for (const wchar_t* s : {L"alpha", L"Beta", L"gamma", L"delta"}) list.AddString(s);
  // The last entry, "delta", takes the place of "Beta" and the list gets one shorter, so removal
  // does not keep the order. Removing a text that is not in the list changes nothing.
  list.RemoveString(L"BETA");
  list.RemoveString(L"missing");
  EXPECT_EQ((std::vector<std::wstring>{L"alpha", L"delta", L"gamma"}), list.WStrings);
}

}  // namespace
}  // namespace tandu::test
