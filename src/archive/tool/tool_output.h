// Console output of tandu-archive: UTF-16 to a console window, UTF-8 to pipes and files.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace tandu::tool {

void Out(const std::wstring& text);  // standard output
void Err(const std::wstring& text);  // standard error

// A UTC file time as local time, to the stored 100 ns: yyyy-mm-dd hh:mm:ss.fffffff.
std::wstring FormatFileTime(const FILETIME& utc);
std::wstring Hex8(uint64_t value);

}  // namespace tandu::tool
