// The journal of one installation or update: one line per step, appended and flushed to the disk
// before the step is taken, so that a run killed at any moment leaves what is needed to put the
// earlier state back. Lines are a letter and fields of hex-coded UTF-16 text; a line cut short by
// a kill (no end of line) is ignored. No state; any thread.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "sysutil/win_handles.h"

namespace tandu {

struct JournalEntry {
  wchar_t kind = 0;
  std::vector<std::wstring> fields;
};

// The kinds of lines.
constexpr wchar_t kJournalHead = L'H';        // installation folder, "u" (update) or "i" (first installation)
constexpr wchar_t kJournalValue = L'V';       // root, key, name, "1" when it existed, type, data (hex)
constexpr wchar_t kJournalKey = L'K';         // root, key, "1" when it existed
constexpr wchar_t kJournalAside = L'M';       // backup name, path below the installation folder
constexpr wchar_t kJournalPlaced = L'N';      // path below the installation folder, "1" for a registered library
constexpr wchar_t kJournalUnregister = L'U';  // path below the installation folder: unregistered
constexpr wchar_t kJournalFolder = L'D';      // a folder made (full path)
constexpr wchar_t kJournalOutside = L'F';     // a file made outside the installation folder (full path)
constexpr wchar_t kJournalCommitted = L'C';   // no fields: the new installation is whole

std::wstring JournalLine(const JournalEntry& entry);
// False for a line that is malformed.
bool ParseJournalLine(const std::wstring& line, JournalEntry& entry);
// The complete lines of a journal's bytes (UTF-16LE).
std::vector<JournalEntry> ParseJournal(const std::string& bytes);

// Appends one line to the open journal file and flushes it to the disk. False when it is not on
// the disk whole.
bool AppendJournalLine(HANDLE journal, const JournalEntry& entry);

// Whole contents of an open file, read from its start; false when reading failed.
bool ReadWholeFile(HANDLE file, std::string& bytes);

// Text as hex digits of its UTF-16 units and back; bytes likewise.
std::wstring HexOfText(const std::wstring& text);
bool TextOfHex(const std::wstring& hex, std::wstring& text);
std::wstring HexOfBytes(const std::vector<BYTE>& bytes);
bool BytesOfHex(const std::wstring& hex, std::vector<BYTE>& bytes);

}  // namespace tandu
