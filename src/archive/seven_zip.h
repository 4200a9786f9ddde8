// TSevenZipEx: lists, finds and extracts the items of one 7z archive (plain, self-extracting,
// or split into numbered volumes) through 7-Zip's plug-in library; with a full library (one
// that provides the out-archive handler) it also writes archives and converts them to and
// from self-extracting executables.
//
// Contract: one thread at a time uses an instance; only Cancel may come from another thread.
// Each List/Extract/GetIndexByFilename opens the archive afresh and closes it before it
// returns. Failures are reported by ErrCode (message table in archive_errors.h) and OnMessage,
// never by exceptions; only the constructor throws (library not loadable).
#pragma once

#include "archive/archive_dates.h"
#include "archive/seven_zip_library.h"
#include "archive/wide_string_list.h"
#include "sysutil/failure.h"
#include "sysutil/win_handles.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tandu {

namespace sevenzip {
struct IInArchive;
struct IOutArchive;
struct ISetProperties;
}  // namespace sevenzip

// Asked for a volume that cannot be opened: arcFileName may be changed to the path to try next;
// Cancel gives the volume up. Runs on the thread reading the archive.
using TOpenVolume = std::function<void(std::wstring& arcFileName, bool Removable, bool& Cancel)>;

// ExtractOptsEnum values as bits of an ExtractOpts set.
enum ExtractOptsEnum : unsigned { ExtractNoPath = 1u << 0, ExtractOverwrite = 1u << 1 };
using ExtractOpts = unsigned;

// Archive creation: AddOptsEnum values as bits of an AddOpts set, the method and the level.
enum AddOptsEnum : unsigned {
  AddRecurseDirs = 1u << 0,
  AddSolid = 1u << 1,
  AddStoreOnlyFilename = 1u << 2,
  AddIncludeDriveLetter = 1u << 3,
  AddEncryptFilename = 1u << 4,
  // An existing archive of the name (one file, not self-extracting) is updated rather than
  // replaced: its items are kept unless a new item has the same stored path.
  AddUpdateArchive = 1u << 5,
};
using AddOpts = unsigned;
enum class TCompressType { LZMA = 0, PPMD = 1 };
// Levels sent to the library: 0, 3, 5, 7, 9.
enum class TCompressStrength { SAVE = 0, FAST = 1, NORMAL = 2, MAXIMUM = 3, ULTRA = 4 };

// Raised by the constructor when the library or its CreateObject export is missing.
class SevenZipLoadError : public Failure {
 public:
  using Failure::Failure;
};

class TSevenZipEx;
class TMyArchiveUpdateCallback;

using T7zListfileEvent = std::function<void(TSevenZipEx& Sender, const std::wstring& Filename, int64_t Fileindex,
                                            int64_t FileSizeU, int64_t FileSizeP, int64_t Fileattr, int64_t Filecrc,
                                            const std::wstring& Filemethod, DateTime FileTime)>;
using T7zExtractfileEvent = std::function<void(TSevenZipEx& Sender, const std::wstring& Filename, int64_t Filesize)>;
using T7zAddFileEvent = T7zExtractfileEvent;
using T7zMessageEvent = std::function<void(TSevenZipEx& Sender, int32_t ErrCode, const std::wstring& Message,
                                           const std::wstring& Filename)>;
using T7zPreProgressEvent = std::function<void(TSevenZipEx& Sender, int64_t MaxProgress)>;
using T7zProgressEvent =
    std::function<void(TSevenZipEx& Sender, const std::wstring& Filename, int64_t FilePosArc, int64_t FilePosFile)>;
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

  // Writes a new archive (SZFileName) from the files, folders and "folder\*.ext" masks in
  // Files: the library's result (0 success), -1 with code 10 when nothing was collected, with
  // code 9 when the self-extracting executable could not be made, or with code 11 when the
  // archive file could not be created; E_NOINTERFACE without an out-archive handler (an
  // extraction-only library), before anything is written. A file that cannot be read (code
  // 21), a failed write or rename fail it with a system error: nothing of the new archive is
  // left and an earlier archive of the name stays as it was. See archive_creation.cpp.
  int Add();
  // Copies SFXModule to Fn's name with ".exe" and appends Fn (code 8 when the copy fails).
  bool Convert7ztoSFX(const std::wstring& Fn);
  // Copies Fn from SFXOffset (found by SFXCheck) to Fn's name with ".7z".
  bool ConvertSFXto7z(const std::wstring& Fn);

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
  // Owner of the volume dialogs; without one, a missing volume is not asked for.
  HWND Handle() const { return FHandle; }
  void SetHandle(HWND handle) { FHandle = handle; }
  const std::wstring& SevenZipComment() const { return FComment; }
  void SetSevenZipComment(const std::wstring& comment) { FComment = comment; }

  // Archive creation settings (see Add).
  AddOpts AddOptions() const { return FAddOptions; }
  void SetAddOptions(AddOpts options) { FAddOptions = options; }
  const std::wstring& AddRootDir() const { return FRootDir; }
  void SetAddRootDir(const std::wstring& dir) { FRootDir = dir; }
  TCompressType LZMACompressType() const { return FCompresstype; }
  void SetLZMACompressType(TCompressType type) { FCompresstype = type; }
  TCompressStrength LZMACompressStrength() const { return FCompstrength; }
  void SetLZMACompressStrength(TCompressStrength strength) { FCompstrength = strength; }
  int LZMAStrength() const { return FLZMAStrength; }  // 0..27; 0: the library's default
  void SetLZMAStrength(int value) { FLZMAStrength = value; }
  int LPPMDsize() const { return FPPMDSize; }  // 2..32; 0: the library's default
  void SetLPPMDsize(int value) { FPPMDSize = value; }
  int LPPMDmem() const { return FPPMDMem; }  // 1..31; 0: the library's default
  void SetLPPMDmem(int value) { FPPMDMem = value; }
  bool SFXCreate() const { return FSFXCreate; }
  // True takes effect only when SFXModule can be opened and is not empty; it records the
  // stub's size in SFXOffset and raises VolumeSize to hold the stub and 7 more bytes.
  void SetSFXCreate(bool value);
  const std::wstring& SFXModule() const { return FSFXModule; }
  void SetSFXModule(const std::wstring& module) { FSFXModule = module; }
  int32_t VolumeSize() const { return FVolumeSize; }  // 0: one file
  // With SFXCreate, a size below the stub's becomes the stub's size + 7.
  void SetVolumeSize(int32_t value);
  // After Add: the files written, in volume order.
  const std::vector<std::wstring>& NamesOfVolumesWritten() const { return FNamesOfVolumesWritten; }

  // Asked for a volume of a split archive that cannot be opened (without it: a file dialog).
  TOpenVolume OnOpenVolume;

  // Events, raised on the thread running the operation.
  T7zProgressEvent OnProgress;
  T7zPreProgressEvent OnPreProgress;
  T7zMessageEvent OnMessage;
  T7zListfileEvent OnListfile;
  T7zExtractfileEvent OnExtractfile;
  T7zAddFileEvent OnAddfile;        // raised by archive creation
  T7zSetNewNameEvent OnSetAddName;  // raised by archive creation
  T7zSetNewNameEvent OnSetExtractName;
  T7zExtractOverwrite OnExtractOverwrite;

  // For the streams and callbacks of a running operation.
  // Sets ErrCode and sends OnMessage (for every code but 0) with the code's message.
  void ReportError(int code, const std::wstring& filename);
  // Sends OnMessage for a notice code (archive_errors.h); ErrCode is left as it is.
  void ReportNotice(int code, const std::wstring& filename);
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
  // Add's steps (archive_creation.cpp).
  void CollectItems(TMyArchiveUpdateCallback& callback, int64_t& total);
  // Deletes FSevenZipFileName's volumes numbered from written + 1 (at least 2) on, up to the
  // first missing one; one that cannot be deleted is reported (code 20, LastError).
  void RemoveStaleVolumes(size_t written);
  void CollectFolder(TMyArchiveUpdateCallback& callback, const std::wstring& folder, const std::wstring& mask,
                     int64_t& total);
  void PassCompressionSettings(sevenzip::IOutArchive* handler);
  // With the earlier archive open: records in callback.Kept every item whose stored path no
  // collected item has (letter case ignored).
  void KeepUnreplacedItems(TMyArchiveUpdateCallback& callback);
  // A new empty file beside path under a name no other file has (path's folder, "tnd*.tmp");
  // empty when it cannot be made (the system error is the thread's last error).
  static std::wstring ReserveNameBeside(const std::wstring& path);
  // Renames the files written under the scratch name to SZFileName's names, in order, into
  // NamesOfVolumesWritten; an existing file is replaced, but not by a self-extracting first
  // volume. False, with code 11 and LastError, at the first that cannot be renamed.
  bool MoveIntoPlace(const std::wstring& scratch, const std::vector<std::wstring>& written, bool sfx);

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
  SevenZipLibrary FLibrary;
  std::wstring FPassword;
  HWND FHandle = nullptr;
  std::wstring FComment;
  std::wstring FRootDir;
  AddOpts FAddOptions = 0;
  bool FSFXCreate = false;
  std::wstring FSFXModule = L"7z.sfx";
  TCompressType FCompresstype = TCompressType::LZMA;
  TCompressStrength FCompstrength = TCompressStrength::SAVE;
  int FLZMAStrength = 0;
  int FPPMDSize = 10;
  int FPPMDMem = 30;
  int32_t FVolumeSize = 0;
  std::vector<std::wstring> FNamesOfVolumesWritten;
  win::ComPtr<sevenzip::IInArchive> inA;
  win::ComPtr<sevenzip::IOutArchive> outA;
  win::ComPtr<sevenzip::ISetProperties> sp;
};

}  // namespace tandu
