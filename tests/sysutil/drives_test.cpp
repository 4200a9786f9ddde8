// The location check's write probe, on the real file system.
#include "sysutil/drives.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "sysutil/win_handles.h"
#include "test_support.h"

using namespace tandu;
using tandu::test::Narrow;

namespace {

// The changes the system reports in one folder (not below it), in order, from construction on.
class FolderWatch {
 public:
  explicit FolderWatch(const std::wstring& dir)
      : dir_(win::OpenFileHandle(dir, FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED)),
        event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    Arm();
  }
  ~FolderWatch() {
    CancelIo(dir_.Get());
    DWORD ignored = 0;
    GetOverlappedResult(dir_.Get(), &overlapped_, &ignored, TRUE);
  }

  struct Change {
    DWORD action;
    std::wstring name;
  };

  // Collects what is reported until a change satisfies last, or 10 s pass. False on timeout.
  template <typename Last>
  bool CollectUntil(std::vector<Change>& changes, Last last) {
    for (int round = 0; round < 100; ++round) {
      if (WaitForSingleObject(event_.Get(), 100) != WAIT_OBJECT_0) continue;
      DWORD bytes = 0;
      if (!GetOverlappedResult(dir_.Get(), &overlapped_, &bytes, FALSE)) return false;
      bool done = false;
      for (size_t at = 0; bytes > 0;) {
        const auto* info = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(buffer_ + at);
        changes.push_back({info->Action, std::wstring(info->FileName, info->FileNameLength / sizeof(wchar_t))});
        done = done || last(changes.back());
        if (!info->NextEntryOffset) break;
        at += info->NextEntryOffset;
      }
      if (done) return true;
      Arm();
    }
    return false;
  }

 private:
  void Arm() {
    ResetEvent(event_.Get());
    overlapped_ = OVERLAPPED{};
    overlapped_.hEvent = event_.Get();
    ReadDirectoryChangesW(dir_.Get(), buffer_, sizeof buffer_, FALSE,
                          FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME, nullptr, &overlapped_, nullptr);
  }

  win::Handle dir_;
  win::Handle event_;
  OVERLAPPED overlapped_{};
  alignas(DWORD) BYTE buffer_[16384];
};

// Checking a folder that does not exist yet makes no folder on its way, not even for a moment:
// another user could enter it while it stands and keep it, with the list it inherited. The probe
// is a file in the deepest folder that exists, gone again afterwards.
TEST(WriteProbe, MakesNoFolder) {
  test::ScratchDir scratch;
  FolderWatch watch(scratch.Path());
  EXPECT_TRUE(FolderIsWritable(scratch / L"Apps\\Tandu\\"));

  std::vector<FolderWatch::Change> changes;
  const bool probeGone = watch.CollectUntil(changes, [](const FolderWatch::Change& c) {
    return c.action == FILE_ACTION_REMOVED && c.name.rfind(L"~tandu-probe-", 0) == 0;
  });
  for (const auto& c : changes) {
    EXPECT_EQ(c.name.rfind(L"~tandu-probe-", 0), 0u) << "made: " << Narrow(c.name);
  }
  EXPECT_TRUE(probeGone) << "the probe file, written in the folder that exists and deleted";
  EXPECT_TRUE(test::ListDir(scratch.Path()).empty());
}

struct Probe {
  std::wstring folder;
  bool writable = true;
};

DWORD WINAPI RunProbe(void* arg) {
  auto* probe = static_cast<Probe*>(arg);
  probe->writable = FolderIsWritable(probe->folder);
  return 0;
}

// A folder on a drive that does not exist: the walk up to the deepest folder that exists ends at
// the missing root, and nothing is writable there.
TEST(WriteProbe, EndsAtAMissingDriveRoot) {
  const DWORD drives = GetLogicalDrives();
  wchar_t letter = L'\0';
  for (wchar_t l = L'Q'; l <= L'Y' && !letter; ++l) {
    if (!(drives & (1u << (l - L'A')))) letter = l;
  }
  ASSERT_NE(letter, L'\0') << "no free drive letter";
  for (const std::wstring tail : {L":\\", L":\\Apps\\Tandu\\"}) {
    const std::wstring folder = letter + tail;
    SCOPED_TRACE(Narrow(folder));
    Probe probe{folder};
    // On a thread of its own: a walk that never ends fails the bound instead of the whole run.
    HANDLE thread = CreateThread(nullptr, 0, RunProbe, &probe, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    const DWORD waited = WaitForSingleObject(thread, 30000);
    if (waited != WAIT_OBJECT_0) TerminateThread(thread, 1);
    CloseHandle(thread);
    ASSERT_EQ(waited, WAIT_OBJECT_0) << "the walk did not end";
    EXPECT_FALSE(probe.writable);
  }
}

}  // namespace
