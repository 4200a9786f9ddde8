// The language list's caption read straight from a language file's bytes, without the XML
// parser: the list is filled before the first window shows, and starting MSXML sixteen times
// costs more than the rest of the start. Pure code, any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tandu {

// The text of the "Language" element when it is the document element's first child, in a UTF-8
// file (byte-order mark and declaration optional) laid out as the shipped files are. An empty
// string: the element is empty. No value: the bytes take another form (another encoding, a
// document type, markup inside the caption, another first child, bad UTF-8, an unknown entity),
// which only the XML parser answers. Leading and trailing blanks are not part of the text.
std::optional<std::wstring> ReadLeadingCaption(std::string_view xml);

}  // namespace tandu
