// TSevenZipEx: lists, finds and extracts the items of one 7z archive file (plain or
// self-extracting) through 7-Zip's plug-in library.
//
// Contract: one thread at a time uses an instance; only Cancel may come from another thread.
// Each List/Extract/GetIndexByFilename opens the archive afresh and closes it before it
// returns. Failures are reported by ErrCode (message table in archive_errors.h) and OnMessage,
// never by exceptions; only the constructor throws (library not loadable).
#pragma once

#include "archive/archive_dates.h"
#include "archive/sevenzip_interfaces.h"
#include "archive/wide_string_list.h"
#include "sysutil/win_handles.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace tandu {

// ExtractOptsEnum values as bits of an ExtractOpts set.
enum ExtractOptsEnum : unsigned { ExtractNoPath = 1u << 0, ExtractOverwrite = 1u << 1 };
using ExtractOpts = unsigned;

// Raised by the constructor when the library or its CreateObject export is missing.
class SevenZipLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TSevenZipEx;

using T7zListfileEvent =
    std::function<void(TSevenZipEx& Sender, const std::wstring& Filename, int64_t Fileindex, int64_t FileSizeU,
                       int64_t FileSizeP, int64_t Fileattr, int64_t Filecrc, const std::wstring& Filemethod,
                       TDateTime FileTime)>;
using T7zExtractfileEvent = std::function<void(TSevenZipEx& Sender, const std::wstring& Filename, int64_t Filesize)>;
using T7zAddFileEvent = T7zExtractfileEvent;
using T7zMessageEvent = std::function<void(TSevenZipEx& Sender, int32_t ErrCode, const std::wstring& Message,
                                           const std::wstring& Filename)>;
using T7zPreProgressEvent = std::function<void(TSevenZipEx& Sender, int64_t MaxProgress)>;
using T7zProgressEvent = std::function<void(TSevenZipEx& Sender, const std::wstring& Filename, int64_t FilePosArc,
                                            int64_t FilePosFile)>;
using T7zSetNewNameEvent = std::function<void(TSevenZipEx& Sender, uint32_t FileIndex, std::wstring& OldFileName)>;
using T7zExtractOverwrite = std::function<void(TSevenZipEx& Sender, const std::wstring& FileName, bool& DoOverwrite)>;

class TSevenZipEx {
 public:
  // Loads the library from ALibFileName (made a full path before loading; the loader never
  // searches) and obtains the 7z handler. Throws SevenZipLoadError.
  explicit TSevenZipEx(const std::wstring& ALibFileName);
  ~TSevenZipEx();
  TSevenZipEx(const TSevenZipEx&) = delete;
  TSevenZipEx& operator=(const TSevenZipEx&) = delete;

  // Item count (Files receives the paths, directories with a trailing backslash), or -1.
  int List();
  // Extracts (or tests) the items selected in Files (decimal indices or stored paths; empty:
  // every item). -1 on the component's own errors (codes 1, 5, 7) and when an item of the
  // run failed (codes 2, 3, 4, 11); else the library's result: 1 (S_FALSE) for a selection
  // extracted completely (the early stop) or a cancelled run, 0 for a complete run over
  // every item. ANewFileName renames a single selected item.
  int Extract(bool TestArchive = false, const std::wstring& ANewFileName = {});
  // Index of the item stored under this path (whole path, letter case ignored), or -1.
  int GetIndexByFilename(const std::wstring& FileToExtract);
  // For an ".EXE" name: finds the embedded archive, sets IsSFX and SFXOffset.
  bool SFXCheck(const std::wstring& Fn);
  // Asks the running operation to stop; may be called from any thread.
  void Cancel() { FMainCancel = true; }

  // Properties.
  int ErrCode() const { return FErrCode; }
  void SetErrCode(int code) { FErrCode = code; }
  int LastError() const { return FLastError; }
  void SetLastError(int code) { FLastError = code; }
  const std::wstring& ExtrBaseDir() const { return FExtrBaseDir; }
  void SetExtrBaseDir(const std::wstring& dir) { FExtrBaseDir = dir; }
  const std::wstring& SZFileName() const { return FSevenZipFileName; }
  void SetSZFileName(const std::wstring& name) { FSevenZipFileName = name; }
  TWideStringList_& Files() { return Ffiles; }
  ExtractOpts ExtractOptions() const { return FExtractOptions; }
  void SetExtractOptions(ExtractOpts options) { FExtractOptions = options; }
  int NumberOfFiles() const { return FNumberOfFiles; }
  bool IsSFX() const { return FIsSFX; }
  int64_t SFXOffset() const { return FSFXOffset; }
  const std::wstring& Password() const { return FPassword; }
  void SetPassword(const std::wstring& password) { FPassword = password; }

  // Events, raised on the thread running the operation.
  T7zProgressEvent OnProgress;
  T7zPreProgressEvent OnPreProgress;
  T7zMessageEvent OnMessage;
  T7zListfileEvent OnListfile;
  T7zExtractfileEvent OnExtractfile;
  T7zAddFileEvent OnAddfile;  // raised by archive creation
  T7zSetNewNameEvent OnSetAddName;  // raised by archive creation
  T7zSetNewNameEvent OnSetExtractName;
  T7zExtractOverwrite OnExtractOverwrite;

  // For the streams and callbacks of a running operation.
  // Sets ErrCode and sends OnMessage (for every code but 0) with the code's message.
  void ReportError(int code, const std::wstring& filename);
  bool CancelRequested() const { return FMainCancel; }
  // The cell writers record their system errors in (LastError).
  int* LastErrorCell() { return &FLastError; }
  sevenzip::IInArchive* InArchive() const { return inA.Get(); }

 private:
  class OpenArchive;

  // ".EXE" names must hold an embedded archive (code 7); other names pass.
  bool PassesArchiveTypeGate();
  // -1 when no item's stored path equals Name ignoring case (archive open).
  int FindItemIndex(const std::wstring& Name);
  // Resolves one Files entry (index text or stored path) to an index, or -1.
  int SelectionIndex(const std::wstring& entry, uint32_t itemCount);

  int FErrCode = 0;
  int FLastError = 0;
  std::wstring FExtrBaseDir;
  std::wstring FSevenZipFileName;
  TWideStringList_ Ffiles;
  ExtractOpts FExtractOptions = 0;
  int FNumberOfFiles = -1;
  bool FIsSFX = false;
  int64_t FSFXOffset = 0;
  std::atomic<bool> FMainCancel{false};
  win::Library F7zaLibh;
  sevenzip::TCreateObjectFunc FCreateObject = nullptr;
  std::wstring FPassword;
  win::ComPtr<sevenzip::IInArchive> inA;
  win::ComPtr<sevenzip::IOutArchive> outA;
  win::ComPtr<sevenzip::ISetProperties> sp;
};

}  // namespace tandu
