// TMyStreamReader: the library's input stream over a file on disk, or over an archive stored
// as numbered volumes (data.7z.001, data.7z.002, ... or setup.exe, setup.exe.002, ...) read as
// one file. Handed to the library, which owns it through its references (com_object.h). No
// buffering: every Read seeks the volume's handle. A read error is recorded and reaches the
// owner's LastError when the stream is destroyed.
//
// The library's 7z handler asks for the archive's size before it reads anything, so a reader
// over a volume set finds the set's last volume and every volume's size when it is created
// (asking OnOpenVolume or the user for a missing one), and reports the whole set's size.
#pragma once

#include "archive/com_object.h"
#include "archive/seven_zip.h"
#include "archive/sevenzip_interfaces.h"
#include "sysutil/win_handles.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tandu {

class TSevenZipEx;

// One file of the volume table (a single-file stream has exactly one).
struct TFiles {
  std::wstring Name;
  win::Handle Handle;  // invalid: the volume is not open
  int64_t Size = 0;
  bool OnRemovableDrive = false;
};
using TArrayOfFiles = std::vector<TFiles>;

// Volume numbers in file names: decimal, at least three digits (1 -> "001", 1234 -> "1234").
std::wstring PaddedVolumeNumber(int number);
// The highest volume number read or written; a higher number in a name is no volume's.
constexpr int kMaxVolumeNumber = 99999;

// A file being added that cannot be opened or read: LastError := error, code 21 with its name;
// the failure the library is answered with, so the update ends.
HRESULT ReportUnreadableFile(TSevenZipEx* owner, const std::wstring& name, DWORD error);

class TMyStreamReader final : public sevenzip::ComObject<sevenzip::IInStream, sevenzip::IStreamGetSize> {
 public:
  // Opens sz for shared reading. With an owner whose IsSFX is set, positions are absolute
  // file offsets starting at the owner's SFXOffset. Owner may be null; it must outlive the
  // stream. An unopenable file gives a stream whose reads fail. A file read for adding (not
  // asArchive) answers a failed read with the system error (ReportUnreadableFile).
  TMyStreamReader(TSevenZipEx* Owner, const std::wstring& sz, bool asArchive);

  HRESULT STDMETHODCALLTYPE Read(void* data, UINT32 size, UINT32* processedSize) override;
  HRESULT STDMETHODCALLTYPE Seek(INT64 offset, UINT32 seekOrigin, UINT64* newPosition) override;
  HRESULT STDMETHODCALLTYPE GetSize(UINT64* size) override;

  // Makes volume number Index (from 1) open; true when it is open and not empty. A volume
  // that does not open is asked for through OnOpenVolume, or the "Select volume" dialog
  // without a handler, until it opens or the request is cancelled.
  bool OpenVolume(int Index);
  bool OpenNextVolume() { return OpenVolume(static_cast<int>(Files.size()) + 1); }
  // Finds the highest volume number of the set (derived from the names beside the first
  // volume, else asked for with the "Select last volume" dialog) and opens that volume.
  bool OpenLastVolume();
  // The system's open-file dialog, owned by the component's Handle, for one existing file of
  // Name's set; Name receives the choice. False when cancelled, and without an owner window.
  bool BrowseForFile(const wchar_t* Title, std::wstring& Name);

  bool Multivolume() const { return FMultivolume; }
  int VolumeCount() const { return FLastVolume; }
  // The system error of opening the file, or 0 when it is open.
  DWORD OpenError() const { return FOpenError; }
  // The first volume of the set that was missing, empty or given up, or empty.
  const std::wstring& MissingVolume() const { return FMissingVolume; }

 private:
  ~TMyStreamReader() override;
  void* FindInterface(REFIID iid) override;

  HRESULT ReadSingle(void* data, UINT32 size, UINT32* processedSize);
  HRESULT ReadVolumes(void* data, UINT32 size, UINT32* processedSize);
  // Volume k's file name from the naming rules (k >= 1).
  std::wstring VolumeName(int Index) const;
  // The last of the volumes that follow the first without a gap, or empty.
  std::wstring DerivedLastVolumeName() const;
  // The candidate names a later volume of this set: its number, else 0.
  int VolumeNumberInSet(const std::wstring& candidate) const;
  // The file opened is named as the first volume of a set (name.001, or a self-extracting file).
  bool NamedAsFirstVolume() const;
  // Opens the volumes that follow the table's last one by number, up to the first missing or
  // empty file, without asking; true when the table grew.
  bool ExtendRun();
  int64_t RunSize() const;
  // Reads from the table's open volumes as one stream, leaving arcPosition alone.
  bool ReadFromRun(int64_t position, unsigned char* data, uint32_t size) const;
  // Where the archive ends, from its start header (read across the volumes found), when the
  // header is whole and its checksum fits.
  std::optional<int64_t> ArchiveEnd() const;
  // The set of the first volume: the volumes that follow it by number; those the archive's
  // header says are missing are asked for (when a later volume exists); the ones after the volume holding its end are
  // left out. Numbered files of the name that are not in the set are reported as notices. False when a needed volume
  // was given up.
  bool MeasureVolumeSet();
  void ReportStrayFiles() const;
  // A file of the set numbered above the table's last volume exists.
  bool LaterVolumeBeside() const;
  // After a read beyond a single file's end: finds the last volume (asking for it when it
  // cannot be derived) and every volume's size; arcSize becomes the set's size.
  bool SwitchToVolumeMode();
  void CloseVolume(TFiles& file);
  // Keeps the first volume given up (or found empty) for MissingVolume.
  void NoteMissingVolume(int Index);

  TSevenZipEx* FSevenZip;
  std::wstring arcName;
  int64_t arcPosition = 0;
  int64_t arcSize = 0;  // 0: unknown
  TArrayOfFiles Files;
  TOpenVolume FOnOpenVolume;
  bool FArchive;
  DWORD MyLastError = 0;
  DWORD FOpenError = 0;
  std::wstring FMissingVolume;
  bool FMultivolume = false;
  int FLastVolume = 1;          // volumes in the set
  bool FSetBroken = false;      // a volume was given up while the set was measured
  bool FVolumesSought = false;  // further volumes were looked for after a read beyond the end
};

}  // namespace tandu
