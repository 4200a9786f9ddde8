/*
 * Converts file times to local day counts and back, so that a date read as a FILETIME can be
 * stamped on a file through the coarser DOS form.
 */
#include "archive/archive_dates.h"

#include <oleauto.h>

namespace tandu {

namespace {
constexpr double kTicksPerDay = 864000000000.0;
constexpr double kDateTimeOf1601 = -109205.0;  // 1 January 1601 as a date-time
}  // namespace

DateTime FileTimeToDateTime(const FILETIME& utc) {
  FILETIME local{};
  if (!::FileTimeToLocalFileTime(&utc, &local)) local = utc;
  const uint64_t ticks = (static_cast<uint64_t>(local.dwHighDateTime) << 32) | local.dwLowDateTime;
  // Worked through, 138426 days of ticks minus 109205 gives 29221, which is 1 January 1980.
  return static_cast<double>(ticks) / kTicksPerDay + kDateTimeOf1601;
}

uint32_t DateTimeToDosDateTime(DateTime value) {
  SYSTEMTIME st{};
  if (!::VariantTimeToSystemTime(value, &st)) return 0;
  if (st.wYear < 1980 || st.wYear > 2107) return 0;
  // Month and day start at 1, so even 1 January 1980 at midnight packs to 0x00210000 and 0 stays
  // free to mean no DOS date.
  const uint32_t date = ((st.wYear - 1980u) << 9) | (static_cast<uint32_t>(st.wMonth) << 5) | st.wDay;
  const uint32_t time =
      (static_cast<uint32_t>(st.wHour) << 11) | (static_cast<uint32_t>(st.wMinute) << 5) | (st.wSecond / 2u);
  return (date << 16) | time;
}

bool SetFileDate(HANDLE file, DateTime value) {
  const uint32_t dos = DateTimeToDosDateTime(value);
  if (dos == 0) return true;
  FILETIME local{}, utc{};
  if (!::DosDateTimeToFileTime(static_cast<WORD>(dos >> 16), static_cast<WORD>(dos & 0xFFFF), &local)) return false;
  if (!::LocalFileTimeToFileTime(&local, &utc)) return false;
  return ::SetFileTime(file, nullptr, nullptr, &utc) != FALSE;
}

}  // namespace tandu
