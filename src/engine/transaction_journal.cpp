#include "engine/transaction_journal.h"

#include <cstring>

namespace tandu {

namespace {

int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

const wchar_t kDigits[] = L"0123456789abcdef";

}  // namespace

std::wstring HexOfText(const std::wstring& text) {
  std::wstring hex;
  hex.reserve(text.size() * 4);
  for (wchar_t c : text) {
    for (int shift = 12; shift >= 0; shift -= 4) hex += kDigits[(c >> shift) & 0xF];
  }
  return hex.empty() ? L"-" : hex;
}

bool TextOfHex(const std::wstring& hex, std::wstring& text) {
  text.clear();
  if (hex == L"-") return true;
  if (hex.empty() || hex.size() % 4 != 0) return false;
  for (size_t i = 0; i < hex.size(); i += 4) {
    unsigned value = 0;
    for (size_t j = 0; j < 4; ++j) {
      const int digit = HexDigit(hex[i + j]);
      if (digit < 0) return false;
      value = value * 16 + static_cast<unsigned>(digit);
    }
    text += static_cast<wchar_t>(value);
  }
  return true;
}

std::wstring HexOfBytes(const std::vector<BYTE>& bytes) {
  std::wstring hex;
  for (BYTE b : bytes) {
    hex += kDigits[b >> 4];
    hex += kDigits[b & 0xF];
  }
  return hex.empty() ? L"-" : hex;
}

bool BytesOfHex(const std::wstring& hex, std::vector<BYTE>& bytes) {
  bytes.clear();
  if (hex == L"-") return true;
  if (hex.empty() || hex.size() % 2 != 0) return false;
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]);
    const int low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes.push_back(static_cast<BYTE>(high * 16 + low));
  }
  return true;
}

std::wstring JournalLine(const JournalEntry& entry) {
  std::wstring line(1, entry.kind);
  for (const std::wstring& field : entry.fields) line += L' ' + HexOfText(field);
  return line + L'\n';
}

bool ParseJournalLine(const std::wstring& line, JournalEntry& entry) {
  if (line.empty() || line[0] < L'A' || line[0] > L'Z') return false;
  entry.kind = line[0];
  entry.fields.clear();
  size_t start = 1;
  while (start < line.size()) {
    if (line[start] != L' ') return false;
    const size_t end = line.find(L' ', start + 1);
    const std::wstring hex = line.substr(start + 1, end == std::wstring::npos ? std::wstring::npos : end - start - 1);
    std::wstring field;
    if (!TextOfHex(hex, field)) return false;
    entry.fields.push_back(field);
    start = end == std::wstring::npos ? line.size() : end;
  }
  return true;
}

std::vector<JournalEntry> ParseJournal(const std::string& bytes) {
  std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
  if (!text.empty()) memcpy(&text[0], bytes.data(), text.size() * sizeof(wchar_t));
  std::vector<JournalEntry> entries;
  for (size_t start = 0;;) {
    const size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) break;  // a line without its end was cut by a kill
    JournalEntry entry;
    if (ParseJournalLine(text.substr(start, end - start), entry)) entries.push_back(entry);
    start = end + 1;
  }
  return entries;
}

bool AppendJournalLine(HANDLE journal, const JournalEntry& entry) {
  const std::wstring line = JournalLine(entry);
  LARGE_INTEGER end{};
  if (!::SetFilePointerEx(journal, end, nullptr, FILE_END)) return false;
  const DWORD size = static_cast<DWORD>(line.size() * sizeof(wchar_t));
  DWORD written = 0;
  return ::WriteFile(journal, line.data(), size, &written, nullptr) && written == size && ::FlushFileBuffers(journal);
}

bool ReadWholeFile(HANDLE file, std::string& bytes) {
  bytes.clear();
  LARGE_INTEGER start{};
  if (!::SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) return false;
  char buffer[16384];
  for (;;) {
    DWORD read = 0;
    if (!::ReadFile(file, buffer, sizeof buffer, &read, nullptr)) return false;
    if (read == 0) return true;
    bytes.append(buffer, read);
  }
}

}  // namespace tandu
