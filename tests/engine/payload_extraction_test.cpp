#include "engine/payload_extraction.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "sysutil/system_paths.h"
#include "test_support.h"

using namespace tandu;
using tandu::test::Narrow;

namespace {

class ArchiveFile : public ::testing::Test {
 protected:
  void SetUp() override {
    archive_ = lib_.Path() + L"Data.dat";
    ASSERT_TRUE(CopyFileW((tandu::test::ExeDir() + L"actions.7z").c_str(), archive_.c_str(), FALSE));
  }
  int Extract(const std::wstring& newName, const std::wstring& item, const std::wstring& resource = L"LZMALIB") {
    return ExtractArchiveFile(archive_, lib_.Path(), out_.Path(), nullptr, nullptr, resource, newName, item);
  }

  tandu::test::ScratchDir lib_{L"lib"};
  tandu::test::ScratchDir out_{L"out"};
  std::wstring archive_;
};

TEST_F(ArchiveFile, AnswersItsCodes) {
  struct Case {
    const wchar_t* newName;
    const wchar_t* item;
    const wchar_t* resource;
    int code;
    const wchar_t* written;  // relative to the extraction folder; "" for none
  };
  const Case cases[] = {
      {L"copy\\readme.txt", L"readme.txt", L"LZMALIB", kExtractOK, L"copy\\readme.txt"},
      // The same name in another letter case: found, written under the stored path.
      {L"SUB\\Nested.TXT", L"SUB\\Nested.TXT", L"LZMALIB", kExtractOK, L"Sub\\nested.txt"},
      {L"x.dll", L"absent.dll", L"LZMALIB", kExtractNoSuchItem, L""},
      {L"x.txt", L"readme.txt", L"NOSUCHLIBRARY", kExtractNoLibrary, L""},
  };
  for (const auto& c : cases) {
    DeleteFileW((lib_.Path() + L"7zxa.dll").c_str());
    EXPECT_EQ(Extract(c.newName, c.item, c.resource), c.code) << Narrow(c.item);
    if (*c.written) {
      const std::wstring written = out_.Path() + c.written;
      const auto found = test::ListDir(FolderPart(written), FileNamePart(written));
      ASSERT_FALSE(found.empty()) << Narrow(c.written);
      EXPECT_EQ(Narrow(found.front().name), Narrow(FileNamePart(c.written)));  // the exact letter case
    }
  }
}

TEST_F(ArchiveFile, AnEmptyItemNameExtractsEverything) {
  EXPECT_EQ(Extract(L"", L""), kExtractOK);
  for (const wchar_t* file : {L"readme.txt", L"Sub\\nested.txt", L"Server.dll"}) {
    EXPECT_TRUE(FileExists(out_.Path() + file)) << Narrow(file);
  }
}

TEST_F(ArchiveFile, DamagedDataIsAnIncompleteExtraction) {
  // Flip a byte inside the packed data (it follows the 32-byte signature header): one of the
  // items fails its check, and the whole extraction does not report success.
  std::string bytes = tandu::test::ReadFileBytes(archive_);
  bytes[40] = static_cast<char>(bytes[40] ^ 0x55);
  tandu::test::WriteFileBytes(archive_, bytes);
  EXPECT_EQ(Extract(L"", L""), kExtractIncomplete);
}

// A single item is written under a temporary name beside its target: one that fails its check
// leaves neither the target nor that temporary file behind.
TEST_F(ArchiveFile, AFailedItemLeavesNoTemporaryFile) {
  std::string bytes = tandu::test::ReadFileBytes(archive_);
  bytes[40] = static_cast<char>(bytes[40] ^ 0x55);
  tandu::test::WriteFileBytes(archive_, bytes);
  int failed = 0;
  for (const wchar_t* item : {L"readme.txt", L"Sub\\nested.txt", L"Server.dll"}) {
    SCOPED_TRACE(Narrow(item));
    for (const wchar_t* newName : {item, L"renamed.bin"}) {
      const int code = Extract(newName, item);
      const std::wstring written = out_.Path() + newName;
      if (code != kExtractOK) {
        ++failed;
        EXPECT_FALSE(FileExists(written));
      }
      EXPECT_FALSE(FileExists(PartName(written))) << Narrow(newName);
      DeleteFileW(written.c_str());
    }
  }
  EXPECT_EQ(failed, 2) << "the damaged item, under either name";
}

TEST_F(ArchiveFile, NotAnArchiveIsAFailureNotAMissingItem) {
  tandu::test::WriteFileBytes(archive_, "not an archive at all");
  EXPECT_EQ(Extract(L"readme.txt", L"readme.txt"), kExtractException);
}

// The library is loaded into an elevated process from a folder under the user's temporary path:
// a file found there is used only when it is exactly the setup's own library.
TEST_F(ArchiveFile, UsesAnExistingLibraryOnlyWhenItIsTheSetupsOwn) {
  const std::wstring library = lib_.Path() + L"7zxa.dll";
  tandu::test::WriteFileBytes(library, "MZ planted by somebody else");
  EXPECT_EQ(Extract(L"readme.txt", L"readme.txt"), kExtractOK);
  const std::string own = tandu::test::ReadFileBytes(library);
  EXPECT_GT(own.size(), 100000u);

  // Our own library is reused as it is: not written again.
  FILETIME before{}, after{};
  GetFileTime(tandu::test::OpenHeld(library, FILE_SHARE_READ).Get(), nullptr, nullptr, &before);
  // Nothing to watch: the clock moves on, so that a rewrite would show in the file time.
  Sleep(50);
  EXPECT_EQ(Extract(L"again.txt", L"readme.txt"), kExtractOK);
  GetFileTime(tandu::test::OpenHeld(library, FILE_SHARE_READ).Get(), nullptr, nullptr, &after);
  EXPECT_EQ(CompareFileTime(&before, &after), 0);
}

// The library is compared and then loaded through a lock: from the comparison on, nobody can
// write it or put another file in its place, so the library loaded is the one compared.
TEST_F(ArchiveFile, TheComparedLibraryCannotBeSwappedBeforeItIsLoaded) {
  const std::wstring library = lib_.Path() + L"7zxa.dll";
  const std::wstring planted = lib_.Path() + L"planted.dll";
  tandu::test::WriteFileBytes(planted, "MZ planted by somebody else");
  win::Handle lock;
  ASSERT_TRUE(ProvideLibrary(library, L"LZMALIB", lock));
  ASSERT_TRUE(lock);
  EXPECT_FALSE(MoveFileExW(planted.c_str(), library.c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(win::Handle(CreateFileW(library.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, 0, nullptr)));
  win::Library loaded(LoadLibraryExW(library.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  EXPECT_NE(win::Proc<FARPROC>(loaded, "CreateObject"), nullptr);
}

// A temporary name left by an earlier run (a file there, or a link to another file) does not keep
// the library from being placed, and nothing is written through a link there.
TEST_F(ArchiveFile, AStaleTemporaryNameDoesNotBlockTheLibrary) {
  const std::wstring library = lib_.Path() + L"7zxa.dll";
  tandu::test::ScratchDir elsewhere{L"elsewhere"};
  tandu::test::WriteFileBytes(elsewhere / L"victim.txt", "victim");
  tandu::test::WriteFileBytes(PartName(library), "stale");
  win::Handle lock;
  EXPECT_TRUE(ProvideLibrary(library, L"LZMALIB", lock));
  lock.Reset();
  EXPECT_GT(tandu::test::ReadFileBytes(library).size(), 100000u);
  EXPECT_FALSE(FileExists(PartName(library)));

  // Wine deletes only what a host link leads to, never the link itself, so the link may stay and
  // keep the library out; what it leads to is never written.
  ASSERT_TRUE(DeleteFileW(library.c_str()));
  ASSERT_TRUE(tandu::test::MakeLinuxLink(elsewhere / L"victim.txt", PartName(library)));
  ProvideLibrary(library, L"LZMALIB", lock);
  lock.Reset();
  EXPECT_EQ(tandu::test::ReadFileBytes(elsewhere / L"victim.txt"), "victim");
}

TEST(ResourceFile, WritesAResourceOrAnswersFalse) {
  tandu::test::ScratchDir dir;
  EXPECT_TRUE(ExtractResourceToFile(L"LZMALIB", dir / L"lib.dll"));
  EXPECT_EQ(tandu::test::ReadFileBytes(dir / L"lib.dll").substr(0, 2), "MZ");
  EXPECT_FALSE(ExtractResourceToFile(L"NOSUCHRESOURCE", dir / L"none.dat"));
  EXPECT_FALSE(FileExists(dir / L"none.dat"));
  EXPECT_FALSE(ExtractResourceToFile(L"LZMALIB", dir / L"missing\\lib.dll"));
}

// A disk that fills up while the resource is written (a 64 KiB tmpfs mounted beside the test):
// false, and neither the file nor its temporary name is left behind.
// The small file system the test run mounts beside the tests (64 KiB), or empty.
std::wstring SmallFileSystem() {
  const std::wstring small = tandu::test::ExeDir() + L"small-fs\\";
  ULARGE_INTEGER total{};
  if (!GetDiskFreeSpaceExW(small.c_str(), nullptr, &total, nullptr) || total.QuadPart > (1u << 20)) return {};
  return small;
}

TEST(ResourceFile, AShortWriteAnswersFalseAndLeavesNothing) {
  const std::wstring small = SmallFileSystem();
  if (small.empty()) GTEST_SKIP() << "no small file system mounted beside the test";
  tandu::test::WriteFileBytes(small + L"lib.dll", "earlier");
  EXPECT_FALSE(ExtractResourceToFile(L"LZMALIB", small + L"lib.dll"));
  EXPECT_EQ(tandu::test::ReadFileBytes(small + L"lib.dll"), "earlier") << "the earlier file is kept";
  EXPECT_FALSE(FileExists(small + L"lib.dll.new~"));
  DeleteFileW((small + L"lib.dll").c_str());
}

// An item that does not fit on the disk is incomplete, and neither it nor its temporary name is
// left, whether the library stops at the failed write or goes on.
TEST_F(ArchiveFile, AShortWriteIsIncompleteAndLeavesNothing) {
  const std::wstring small = SmallFileSystem();
  if (small.empty()) GTEST_SKIP() << "no small file system mounted beside the test";
  EXPECT_EQ(
      ExtractArchiveFile(archive_, lib_.Path(), small, nullptr, nullptr, L"LZMALIB", L"Server.dll", L"Server.dll"),
      kExtractIncomplete);
  EXPECT_FALSE(FileExists(small + L"Server.dll"));
  EXPECT_FALSE(FileExists(PartName(small + L"Server.dll")));
}

}  // namespace
