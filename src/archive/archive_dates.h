// Date-time values of the archive component: days since 30 December 1899, time of day as the
// fraction, in local time. Conversions from the library's file times and to file stamps.
#pragma once

#include <windows.h>

#include <cstdint>

namespace tandu {

using DateTime = double;

// A UTC file time (100 ns ticks since 1601) as a local date-time.
DateTime FileTimeToDateTime(const FILETIME& utc);

// DOS date-time (date in the high word): local time, two-second resolution, years 1980 to
// 2107; any other date gives 0.
uint32_t DateTimeToDosDateTime(DateTime value);

// Stamps a file's last-write time with a local date-time at DOS resolution. A date outside
// the DOS range (DOS date-time 0, which the system refuses) leaves the file's time as it is.
// False with the system error left in GetLastError when the system refuses.
bool SetFileDate(HANDLE file, DateTime value);

}  // namespace tandu
