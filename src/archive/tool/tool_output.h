// Console output of tandu-archive: UTF-16 to a console window, UTF-8 to pipes and files.
#pragma once

#include "archive/archive_dates.h"

#include <cstdint>
#include <string>

namespace tandu::tool {

void Out(const std::wstring& text);  // standard output
void Err(const std::wstring& text);  // standard error

std::wstring FormatDateTime(TDateTime value);  // yyyy-mm-dd hh:mm:ss, or "-" for none
std::wstring Hex8(uint64_t value);

}  // namespace tandu::tool
