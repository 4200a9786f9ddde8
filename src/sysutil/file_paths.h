// Small text and existence helpers for file-system paths. Paths use "\" as the delimiter;
// "\" and ":" both end a folder part. No state; callable from any thread.
#pragma once

#include <string>

namespace tandu {

// True when path names an existing file (not a folder).
bool FileExists(const std::wstring& path);
// True when path names an existing folder.
bool DirectoryExists(const std::wstring& path);
// True when anything (file or folder) exists under path.
bool PathExists(const std::wstring& path);

// The text after the last "\" or ":" (the whole text when there is none).
std::wstring FileNamePart(const std::wstring& path);
// The text up to and including the last "\" or ":" (empty when there is none).
std::wstring FolderPart(const std::wstring& path);
// From the last "." of the file-name part to the end, or "" when it has none.
std::wstring FileExtension(const std::wstring& path);

std::wstring ExcludeTrailingDelimiter(const std::wstring& path);
std::wstring IncludeTrailingDelimiter(const std::wstring& path);

// The system's 8.3 form of an existing path, or "" when the system has none.
std::wstring ShortPathName(const std::wstring& path);

// The long form of an existing path (8.3 components written out), or "" when it cannot be had.
std::wstring LongPathName(const std::wstring& path);

}  // namespace tandu
