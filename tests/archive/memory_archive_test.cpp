/*
 * Opens a 7z archive from bytes held in memory and extracts chosen items through a client that
 * supplies the output file for each one. The fixture loads the archive and looks up two item
 * indexes. The client names each output file after its item's index and records how the item
 * ended, and the tests compare those records and the files on disk with the source tree. A
 * read-only handle provokes a write failure, and a refused progress call stops a pass early.
 */
#include "archive/memory_archive.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "archive_fixture.h"
#include "test_support.h"

namespace tandu::test {
namespace {

// A client that writes the chosen items into files of a scratch folder; `readOnly` items get a
// handle opened for reading only, so that every write into it fails.
class RecordingClient final : public ExtractClient {
 public:
  RecordingClient(const ScratchDir& dir, std::vector<uint32_t> readOnly, bool stopAtProgress)
      : dir_(dir), readOnly_(std::move(readOnly)), stopAtProgress_(stopAtProgress) {}

  bool OnProgress(uint64_t) override { return !stopAtProgress_; }

  ItemTarget BeginItem(const ExtractItem& item, ItemMode mode) override {
    ItemTarget target;
    // In other modes the target goes back without a file, and the item is not added to begun.
    if (mode != ItemMode::kExtract) return target;
    const std::wstring name = dir_ / std::to_wstring(item.index);
    const bool readOnly = std::find(readOnly_.begin(), readOnly_.end(), item.index) != readOnly_.end();
    // OPEN_EXISTING needs a file to be there, so an empty one is made first. Writable items use
    // CREATE_NEW, which fails if the name already exists.
    if (readOnly) WriteFileBytes(name, "");
    target.file = win::OpenFileHandle(name, readOnly ? GENERIC_READ : GENERIC_WRITE, 0,
                                      readOnly ? OPEN_EXISTING : CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
    begun.push_back(item.index);
    return target;
  }

  void EndItem(const ExtractItem& item, ItemEnd end) override {
    // Items without a file leave no entry in ends, so the tests check count() before operator[],
    // which would insert a zeroed entry.
    if (!end.file) return;
    ends[item.index] = {end.result, end.writeError};
  }

  struct End {
    int result;
    DWORD writeError;
  };
  std::vector<uint32_t> begun;
  std::map<uint32_t, End> ends;

 private:
  // Held by reference, so the scratch folder must outlive the client.
  const ScratchDir& dir_;
  std::vector<uint32_t> readOnly_;
  bool stopAtProgress_;
};

class MemoryArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bytes_ = ReadFileBytes(Fixture(L"nonsolid_lzma.7z"));
    ASSERT_TRUE(archive_.Open(Fixture(L"7zxa.dll"), bytes_));
    for (uint32_t i = 0; i < archive_.ItemCount(); ++i) {
      if (archive_.ItemPath(i) == kReadme) readme_ = i;
      if (archive_.ItemPath(i) == kIntro) intro_ = i;
    }
    // Both indexes start at 0, so they are still equal here if neither path was found.
    ASSERT_NE(readme_, intro_);
  }

  // Declared before archive_, hence destroyed after it: the buffer passed to Open outlives the
  // archive.
  std::string bytes_;
  MemoryArchive archive_;
  uint32_t readme_ = 0;
  uint32_t intro_ = 0;
  ScratchDir out_{L"tandu-memarc"};
};

TEST_F(MemoryArchiveTest, WritesEachChosenItemIntoTheFileItsClientGave) {
  RecordingClient client(out_, {}, false);
  // Min and max give the indexes in ascending order, whichever item is stored first.
  ASSERT_TRUE(archive_.Extract({std::min(readme_, intro_), std::max(readme_, intro_)}, client));
  for (const uint32_t index : {readme_, intro_}) {
    ASSERT_EQ(client.ends.count(index), 1u);
    EXPECT_EQ(client.ends[index].result, kItemOK);
    EXPECT_EQ(client.ends[index].writeError, static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(ReadFileBytes(out_ / std::to_wstring(index)),
              ReadFileBytes(TreeFile(index == readme_ ? kReadme : kIntro)));
  }
}

// A failed write is the item's outcome; the pass goes on with the other items.
TEST_F(MemoryArchiveTest, AFailedWriteIsReportedAndThePassGoesOn) {
  const uint32_t first = std::min(readme_, intro_), second = std::max(readme_, intro_);
  RecordingClient client(out_, {first}, false);
  // Extract still returns true here: the failed write shows up only in the first item's
  // writeError.
  EXPECT_TRUE(archive_.Extract({first, second}, client));
  ASSERT_EQ(client.ends.count(first), 1u);
  EXPECT_EQ(client.ends[first].writeError, static_cast<DWORD>(ERROR_ACCESS_DENIED));
  ASSERT_EQ(client.ends.count(second), 1u);
  EXPECT_EQ(client.ends[second].result, kItemOK);
  EXPECT_EQ(ReadFileBytes(out_ / std::to_wstring(second)),
            ReadFileBytes(TreeFile(second == readme_ ? kReadme : kIntro)));
}

TEST_F(MemoryArchiveTest, AClientThatStopsAtItsProgressEndsThePassIncomplete) {
  uint32_t big = 0;
  for (uint32_t i = 0; i < archive_.ItemCount(); ++i)
    if (archive_.ItemPath(i) == kBigFile) big = i;
  RecordingClient client(out_, {}, true);
  EXPECT_FALSE(archive_.Extract({big}, client));
  // Either outcome is accepted: the item never ended, or it ended with a result other than
  // kItemOK.
  EXPECT_TRUE(client.ends.count(big) == 0 || client.ends[big].result != kItemOK);
}

TEST(MemoryArchive, RefusesWhatDoesNotOpen) {
  const std::string archive = ReadFileBytes(Fixture(L"nonsolid_lzma.7z"));
  const std::string notArchive = "not a 7z archive";
  // Each case has one bad input and one good one, so the refusal can be traced to the library or
  // to the bytes.
  const struct {
    const char* name;
    std::wstring library;
    const std::string* bytes;
  } cases[] = {
      {"missing library", Fixture(L"no-such-7zxa.dll"), &archive},
      {"bytes of no archive", Fixture(L"7zxa.dll"), &notArchive},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryArchive memory;
    EXPECT_FALSE(memory.Open(c.library, *c.bytes));
    EXPECT_FALSE(memory.IsOpen());
    EXPECT_EQ(memory.ItemCount(), 0u);
  }
}

}  // namespace
}  // namespace tandu::test
