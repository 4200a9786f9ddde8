// Console output of tandu-archive: UTF-16 to a console window, UTF-8 to pipes and files.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace tandu::tool {

// Each writes its text with every control character but the line and field separators
// ("\n", "\t") shown as Shown does; a name inside a line goes through Shown first.
void Out(const std::wstring& text);  // standard output
void Err(const std::wstring& text);  // standard error

// A name or other outside text as it may be printed: each control character (C0, DEL, C1)
// and each character that reorders text on a terminal (direction marks, embeddings,
// overrides and isolates) becomes "<U+XXXX>", so a name cannot move the cursor, end a line,
// split a field or hide what follows it. Windows names cannot hold "<" or ">".
std::wstring Shown(const std::wstring& text);

// One of the component's messages on standard error: "error: MESSAGE (code N): FILE", or
// "note: MESSAGE (code N): FILE" for a notice code.
void PrintMessage(int code, const std::wstring& message, const std::wstring& file);

// A UTC file time as local time, to the stored 100 ns: yyyy-mm-dd hh:mm:ss.fffffff.
std::wstring FormatFileTime(const FILETIME& utc);
std::wstring Hex8(uint64_t value);

}  // namespace tandu::tool
