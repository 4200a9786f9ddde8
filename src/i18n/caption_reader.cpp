#include "i18n/caption_reader.h"

#include <cstdint>

namespace tandu {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The cast matters because char may be signed: bytes of non-ASCII names must compare as 0x80 and
// above. They are accepted without checking which character they form.
bool IsNameChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-' ||
         u == '.' || u == ':' || u >= 0x80;
}

// The index may equal the size, which compares an empty rest, but must not exceed it: substr would
// then throw.
bool StartsAt(std::string_view s, size_t i, std::string_view what) { return s.substr(i, what.size()) == what; }

void SkipBlanks(std::string_view s, size_t& i) {
  while (i < s.size() && IsBlank(s[i])) ++i;
}

// Blanks and comments; false on a comment left open.
bool SkipMisc(std::string_view s, size_t& i) {
  // Loops because several comments may follow one another with blanks between them.
  for (;;) {
    SkipBlanks(s, i);
    if (!StartsAt(s, i, "<!--")) return true;
    const size_t end = s.find("-->", i + 4);
    if (end == std::string_view::npos) return false;
    i = end + 3;
  }
}

// The rest of a start tag after its name (attributes with quoted values): '>' for an open
// element, '/' for an empty one, 0 for anything else.
char SkipTagRest(std::string_view s, size_t& i) {
  while (i < s.size()) {
    const char c = s[i];
    // Quoted values are jumped over whole, so a '>' or "/>" inside one does not end the tag.
    if (c == '"' || c == '\'') {
      const size_t end = s.find(c, i + 1);
      if (end == std::string_view::npos) return 0;
      i = end + 1;
    } else if (c == '>') {
      ++i;
      return '>';
    } else if (c == '/' && StartsAt(s, i, "/>")) {
      i += 2;
      return '/';
    } else if (c == '<') {
      return 0;
    } else {
      // Attribute names, '=' and blanks pass unchecked; only quotes and the tag's end steer the
      // scan.
      ++i;
    }
  }
  return 0;
}

bool AppendCodePoint(uint32_t cp, std::wstring& out) {
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  if (cp < 0x10000) {
    out += static_cast<wchar_t>(cp);
  } else {
    // Above the 16-bit range a character becomes a surrogate pair: U+1F600 leaves 0xF600, whose
    // upper bits give 0xD83D and lower ten bits 0xDE00.
    cp -= 0x10000;
    out += static_cast<wchar_t>(0xD800 + (cp >> 10));
    out += static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
  }
  return true;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool AppendUtf8(std::string_view bytes, std::wstring& out) {
  for (size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    int extra = 0;
    // The lead byte sets how many bytes follow, its own payload bits, and the smallest code point
    // that needs this length.
    uint32_t cp = 0, least = 0;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1, cp = b & 0x1F, least = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2, cp = b & 0x0F, least = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3, cp = b & 0x07, least = 0x10000;
    } else {
      return false;
    }
    // The index of the sequence's last byte must lie inside the text, otherwise the loop below
    // would read past the end.
    if (i + static_cast<size_t>(extra) >= bytes.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(bytes[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      // Each following byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
      cp = (cp << 6) | (c & 0x3F);
    }
    // C1 81 decodes to 0x41, below the 0x80 that two bytes require, and is refused as overlong.
    if (cp < least || !AppendCodePoint(cp, out)) return false;
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

// Character data with the five named entities and character references.
bool DecodeText(std::string_view text, std::wstring& out) {
  size_t start = 0;
  for (size_t amp = text.find('&'); amp != std::string_view::npos; amp = text.find('&', start)) {
    if (!AppendUtf8(text.substr(start, amp - start), out)) return false;
    const size_t semi = text.find(';', amp);
    if (semi == std::string_view::npos) return false;
    const std::string_view name = text.substr(amp + 1, semi - amp - 1);
    if (name == "lt")
      out += L'<';
    else if (name == "gt")
      out += L'>';
    else if (name == "amp")
      out += L'&';
    else if (name == "quot")
      out += L'"';
    else if (name == "apos")
      out += L'\'';
    else if (name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x';
      const std::string_view digits = name.substr(hex ? 2 : 1);
      if (digits.empty() || digits.size() > 8) return false;
      uint32_t cp = 0;
      for (char c : digits) {
        int v = -1;
        if (c >= '0' && c <= '9')
          v = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
          v = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
          v = c - 'A' + 10;
        if (v < 0) return false;
        cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(v);
      }
      if (!AppendCodePoint(cp, out)) return false;
    } else {
      return false;
    }
    start = semi + 1;
  }
  return AppendUtf8(text.substr(start), out);
}

// The declaration's encoding, when it names one, is UTF-8.
bool DeclaresUtf8OrNothing(std::string_view decl) {
  const size_t at = decl.find("encoding");
  if (at == std::string_view::npos) return true;
  // The value ends at the same kind of quote that opened it.
  size_t i = decl.find_first_of("\"'", at);
  if (i == std::string_view::npos) return false;
  const size_t end = decl.find(decl[i], i + 1);
  if (end == std::string_view::npos) return false;
  std::string value(decl.substr(i + 1, end - i - 1));
  for (char& c : value) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return value == "utf-8" || value == "utf8";
}

}  // namespace

std::optional<std::wstring> ReadLeadingCaption(std::string_view xml) {
  const std::string_view s = xml;
  size_t i = StartsAt(s, 0, "\xEF\xBB\xBF") ? 3 : 0;
  if (StartsAt(s, i, "<?xml")) {
    const size_t end = s.find("?>", i);
    if (end == std::string_view::npos || !DeclaresUtf8OrNothing(s.substr(i, end - i))) return std::nullopt;
    i = end + 2;
  }
  if (!SkipMisc(s, i) || !StartsAt(s, i, "<")) return std::nullopt;
  ++i;
  const size_t rootName = i;
  while (i < s.size() && IsNameChar(s[i])) ++i;
  if (i == rootName || SkipTagRest(s, i) != '>') return std::nullopt;
  if (!SkipMisc(s, i) || !StartsAt(s, i, "<Language")) return std::nullopt;
  i += 9;
  if (i < s.size() && IsNameChar(s[i])) return std::nullopt;  // another name ("LanguageKey")
  const char open = SkipTagRest(s, i);
  if (open == '/') return std::wstring();
  if (open != '>') return std::nullopt;
  const size_t close = s.find('<', i);
  if (close == std::string_view::npos || !StartsAt(s, close, "</Language")) return std::nullopt;
  size_t after = close + 10;
  SkipBlanks(s, after);
  if (!StartsAt(s, after, ">")) return std::nullopt;
  std::wstring text;
  if (!DecodeText(s.substr(i, close - i), text)) return std::nullopt;
  const size_t first = text.find_first_not_of(L" \t\r\n");
  if (first == std::wstring::npos) return std::wstring();
  return text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1);
}

}  // namespace tandu
