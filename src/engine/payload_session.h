// The payload as one installation run reads it: 7-Zip's library written and loaded once, the
// archive opened once from the bytes of the own resource, and every needed item extracted in one
// pass into the setup's temporary folder, from where the copy actions place them at their
// targets. Used on the install worker only; not thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "archive/memory_archive.h"
#include "engine/payload_extraction.h"
#include "sysutil/win_handles.h"

namespace tandu {

// One payload item of the run, with its ExtractArchiveFile code.
struct StagedPayloadItem {
  int code = kExtractIncomplete;  // until the pass has written it completely
  std::wstring file;              // the complete staged file while `code` is kExtractOK
  int usesLeft = 0;               // targets still to receive it; the last one takes the file
  // The staged file as the pass wrote it, held until its last use so that nobody can write,
  // rename or replace it meanwhile; it is copied from and moved through this handle.
  win::Handle held;
};

// Item index -> its staged item.
using StagedPayloadItems = std::map<uint32_t, StagedPayloadItem>;

// The library's byte progress during a pass: done of total bytes decoded. Called on the thread
// that runs the pass.
using PassProgress = std::function<void(uint64_t done, uint64_t total)>;

class PayloadSession {
 public:
  PayloadSession() = default;
  ~PayloadSession() { Close(); }
  PayloadSession(const PayloadSession&) = delete;
  PayloadSession& operator=(const PayloadSession&) = delete;

  // Provides `libDir` + "7zxa.dll" (reused only when its bytes equal the resource `libResName`),
  // loads it and opens the archive `archive`, which must outlive the session. Answers kExtractOK,
  // kExtractNoLibrary or kExtractException (library not loadable, archive not openable).
  int Open(const std::wstring& libDir, const std::wstring& libResName, std::string_view archive);

  // The index of the item stored under this path (letter case ignored), or -1.
  int IndexOf(const std::wstring& itemName) const;

  // Extracts every listed item in one pass of the library, item i to `stageDir` + i: `stageDir`
  // (made when missing) is opened through OpenWorkFolder, and each file is made new through its
  // handle (a name already held, by a link too, fails that item). Each item answers kExtractOK,
  // kExtractIncomplete (damaged, or the pass ended before it) or kExtractException (its file
  // could not be written). False when a file could not be written:
  // the run must not go on as if the payload were in place. `onProgress` (optional) hears the
  // library's byte progress, and (total, total) once a pass has run to its end.
  bool Stage(StagedPayloadItems& items, const std::wstring& stageDir, const PassProgress& onProgress = {});

  // Releases the archive and unloads the library (so its file can be deleted).
  void Close();

 private:
  win::Handle libraryLock_;  // the library's file, held unchangeable while it is loaded
  // The library loaded and the archive open on it.
  MemoryArchive archive_;
  std::unordered_map<std::wstring, uint32_t> indexes_;  // upper-cased stored path -> index
};

// The items the copy actions of one run need, staged by one pass of a session.
class PayloadPlan {
 public:
  // Plans a copy action's item (TCopyFileAction::PlannedItem): the staged item to give the
  // action (one shared by every action whose item the payload lacks), or null for an empty name
  // (the action's width or .NET rule skips it).
  StagedPayloadItem* Add(const PayloadSession& payload, const std::wstring& item);
  // The pass over every planned item, into `stageDir` (created here); PayloadSession::Stage.
  bool Stage(PayloadSession& payload, const std::wstring& stageDir, const PassProgress& onProgress = {});
  // Lets go of the staged files no action took, so that their folder can be removed.
  void Release();

 private:
  StagedPayloadItems items_;
  StagedPayloadItem missing_{kExtractNoSuchItem, {}, 0, {}};
};

// Puts a staged item at `target` (whose folder exists and whose old file is gone): the last use
// moves the staged file, an earlier one copies it, both through the item's handle (by path for
// an item without one); either way the file reaches `target` only complete, through a temporary
// name beside it. Answers the item's code, or kExtractException
// when the file could not be placed (nothing is left at `target` then).
int PlaceStagedItem(StagedPayloadItem& item, const std::wstring& target);

}  // namespace tandu
