// Where a language file is read from: a raw-data resource of the own executable (names without
// regard to letter case) or a file on disk.
#pragma once

#include <string>

#include "i18n/xml_document.h"

namespace tandu {

// True when the resource exists, or when the file exists (links followed) and is no folder.
bool LanguageSourceExists(const std::wstring& path, bool isResource);

// The largest language file read from disk: the shipped ones hold a few kilobytes, and MSXML
// takes about ten times a file's size in memory (and seconds per ten megabytes) to parse it.
constexpr unsigned long long kMaxLanguageFileBytes = 1024 * 1024;

// Parses the resource (copied into a memory buffer first) or the file (at most
// kMaxLanguageFileBytes). Throws XmlError.
XmlDocument ParseLanguageSource(const std::wstring& path, bool isResource);

}  // namespace tandu
