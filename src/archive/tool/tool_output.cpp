#include "tool_output.h"

#include "archive/archive_errors.h"

#include <windows.h>

#include <cstdio>

namespace tandu::tool {

namespace {

bool IsHiddenControl(wchar_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

std::wstring Escaped(const std::wstring& text, bool keepSeparators) {
  std::wstring shown;
  shown.reserve(text.size());
  for (wchar_t c : text) {
    // With keepSeparators a line feed passes unchanged; without it "a\nb" becomes "a<U+000A>b". A
    // carriage return is replaced in both cases.
    if (!IsHiddenControl(c) || (keepSeparators && (c == L'\n' || c == L'\t'))) {
      shown += c;
      continue;
    }
    wchar_t code[12];
    swprintf(code, 12, L"<U+%04X>", static_cast<unsigned>(c));
    shown += code;
  }
  return shown;
}

void Write(DWORD which, const std::wstring& raw) {
  const std::wstring text = Escaped(raw, true);
  HANDLE h = ::GetStdHandle(which);
  if (h == nullptr || h == INVALID_HANDLE_VALUE || text.empty()) return;
  DWORD mode = 0, written = 0;
  if (::GetConsoleMode(h, &mode)) {
    ::WriteConsoleW(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return;
  }
  const int len =
      ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(len), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), len, nullptr, nullptr);
  ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace

std::wstring Shown(const std::wstring& text) { return Escaped(text, false); }

void Out(const std::wstring& text) { Write(STD_OUTPUT_HANDLE, text); }
void Err(const std::wstring& text) { Write(STD_ERROR_HANDLE, text); }

void PrintMessage(int code, const std::wstring& message, const std::wstring& file) {
  Err((IsNoticeCode(code) ? L"note: " : L"error: ") + message + L" (code " + std::to_wstring(code) + L")" +
      (file.empty() ? L"" : L": " + Shown(file)) + L'\n');
}

std::wstring FormatFileTime(const FILETIME& utc) {
  FILETIME local{};
  SYSTEMTIME st{};
  if (!::FileTimeToLocalFileTime(&utc, &local) || !::FileTimeToSystemTime(&local, &st)) return L"-";
  // SYSTEMTIME stops at milliseconds, so the fraction comes from the raw count of 100 ns units,
  // 10000000 to the second: a remainder of 1234567 prints as ".1234567".
  const uint64_t ticks = (static_cast<uint64_t>(local.dwHighDateTime) << 32) | local.dwLowDateTime;
  wchar_t text[40];
  swprintf(text, 40, L"%04u-%02u-%02u %02u:%02u:%02u.%07u", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
           st.wSecond, static_cast<unsigned>(ticks % 10000000u));
  return text;
}

// Eight digits is the minimum, not a limit: a negative 64-bit value prints sixteen, so 32-bit
// codes are cast to unsigned before they come here.
std::wstring Hex8(uint64_t value) {
  wchar_t text[20];
  swprintf(text, 20, L"%08llX", static_cast<unsigned long long>(value));
  return text;
}

}  // namespace tandu::tool
