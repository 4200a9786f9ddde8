#include "ui/text_layout.h"

#include <usp10.h>

#include <algorithm>

#include "sysutil/system_library.h"
#include "ui/gdi_handles.h"

namespace tandu::ui {

namespace {

// Uniscribe, loaded from the System folder on first use (the system does not protect it). Without
// it every character takes the paragraph's level and lines break at spaces only.
struct Uniscribe {
  // decltype takes the signatures from the header without importing the functions. Usp() sets all
  // of these or none, so testing one pointer answers for the rest.
  decltype(&::ScriptItemize) itemize = nullptr;
  decltype(&::ScriptBreak) breaks = nullptr;
  decltype(&::ScriptLayout) layout = nullptr;
  decltype(&::ScriptStringAnalyse) analyse = nullptr;
  decltype(&::ScriptString_pSize) size = nullptr;
  decltype(&::ScriptStringOut) out = nullptr;
  decltype(&::ScriptStringFree) free = nullptr;
};

const Uniscribe& Usp() {
  static const Uniscribe usp = [] {
    Uniscribe u;
    // Kept loaded for the process's life: the functions are used until it ends.
    static const win::Library library = LoadSystemLibrary(L"usp10.dll");
    if (!library) return u;
    u.itemize = win::Proc<decltype(u.itemize)>(library, "ScriptItemize");
    u.breaks = win::Proc<decltype(u.breaks)>(library, "ScriptBreak");
    u.layout = win::Proc<decltype(u.layout)>(library, "ScriptLayout");
    u.analyse = win::Proc<decltype(u.analyse)>(library, "ScriptStringAnalyse");
    u.size = win::Proc<decltype(u.size)>(library, "ScriptString_pSize");
    u.out = win::Proc<decltype(u.out)>(library, "ScriptStringOut");
    u.free = win::Proc<decltype(u.free)>(library, "ScriptStringFree");
    // A partial set is dropped whole, so callers never meet a mix of set and null pointers.
    if (!u.itemize || !u.breaks || !u.layout || !u.analyse || !u.size || !u.out || !u.free) u = Uniscribe{};
    return u;
  }();
  return usp;
}

bool IsFormat(wchar_t c) {
  return (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF;
}
// Characters that need no glyph of their own.
bool NeedsNoGlyph(wchar_t c) { return c <= L' ' || c == 0x00A0 || IsFormat(c); }
// Characters that belong to no script: they take the face of the text around them when it has them.
bool IsNeutral(wchar_t c) {
  if (NeedsNoGlyph(c)) return true;
  if (c < 0x80) return !((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'));
  return (c >= 0x2000 && c <= 0x206F) || c == 0x00AB || c == 0x00BB;
}
bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == 0x3000; }
bool IsHangul(wchar_t c) {
  return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F);
}
bool IsMark(wchar_t c) {
  WORD type = 0;
  return GetStringTypeW(CT_CTYPE3, &c, 1, &type) && (type & C3_NONSPACING);
}

// One segment's text shaped in the font selected into dc (Arabic joins, Thai marks stack), in its
// direction: measured and drawn from the same analysis. Empty when Uniscribe cannot shape it.
class Shaped {
 public:
  Shaped(HDC dc, const wchar_t* text, size_t length, bool rtl) {
    if (length == 0 || !Usp().analyse) return;
    const int n = static_cast<int>(length);
    SCRIPT_STATE state{};
    state.uBidiLevel = rtl ? 1 : 0;
    // The glyph buffer allows for more glyphs than characters: 10 characters get room for 31. The
    // -1 says that the text is Unicode.
    if (FAILED(Usp().analyse(dc, text, n, n * 3 / 2 + 16, -1, SSA_GLYPHS | (rtl ? SSA_RTL : 0), 0, nullptr, &state,
                             nullptr, nullptr, nullptr, &ssa_))) {
      // Null marks the failure for Valid() and keeps the destructor from freeing anything.
      ssa_ = nullptr;
    }
  }
  ~Shaped() {
    if (ssa_) Usp().free(&ssa_);
  }
  // A copy would free the same analysis twice.
  Shaped(const Shaped&) = delete;
  Shaped& operator=(const Shaped&) = delete;
  bool Valid() const { return ssa_ != nullptr; }
  // Call this and Draw() only when Valid(); otherwise the function pointers may be null.
  int Width() const {
    const SIZE* size = Usp().size(ssa_);
    return size ? size->cx : 0;
  }
  void Draw(int x, int y) const { Usp().out(ssa_, x, y, 0, nullptr, 0, 0, FALSE); }

 private:
  SCRIPT_STRING_ANALYSIS ssa_ = nullptr;
};

// A glyph index per character of text in font (0xFFFF: none).
std::vector<WORD> GlyphIndices(HDC dc, HFONT font, const std::wstring& text) {
  std::vector<WORD> indices(text.size(), 0xFFFF);
  if (text.empty()) return indices;
  SelectedObject sel(dc, font);
  if (GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), indices.data(), GGI_MARK_NONEXISTING_GLYPHS) ==
      GDI_ERROR) {
    // On failure the font counts as having no glyphs, so the search moves on to the next
    // candidate.
    std::fill(indices.begin(), indices.end(), 0xFFFF);
  }
  return indices;
}

}  // namespace

TextLayout::TextLayout(HDC dc, FontSet& fonts, HFONT base, const std::wstring& text, unsigned flags)
    : dc_(dc), fonts_(fonts), base_(base), flags_(flags) {
  shown_.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    wchar_t c = text[i];
    // Dropping the carriage return makes "\r\n" a single line break.
    if (c == L'\r') continue;
    if (c == 0x200B) {  // a break point the text marks (Thai words); it shows nothing
      // Stored as a position in shown_: a mark between "ab" and "cd" is kept as 2. One at the very
      // start is ignored, since no line can end before it.
      if (!shown_.empty()) marks_.push_back(shown_.size());
      continue;
    }
    // "&Open" shows "Open" with access key 0, and "&&" shows one "&". Only the first marked
    // character becomes the access key; an "&" at the end of the text is shown as it is.
    if ((flags_ & kTextPrefix) && c == L'&' && i + 1 < text.size()) {
      c = text[++i];
      if (c != L'&' && accessKey_ == std::wstring::npos) accessKey_ = shown_.size();
    }
    shown_ += c;
  }
  Analyse();
}

void TextLayout::Analyse() {
  const size_t n = shown_.size();
  // The font of each character: the first candidate with its glyph; a neutral character or a mark
  // keeps the font of the character before it when that font has it.
  const std::vector<HFONT>& candidates = fonts_.Candidates(base_);
  std::vector<std::vector<WORD>> glyphs(candidates.size());
  auto has = [&](size_t f, size_t i) {
    if (glyphs[f].empty()) glyphs[f] = GlyphIndices(dc_, candidates[f], shown_);
    return NeedsNoGlyph(shown_[i]) || glyphs[f][i] != 0xFFFF;
  };
  // The first candidate that has character i; the base (and the text not covered) when none has.
  auto firstWith = [&](size_t i) -> size_t {
    for (size_t f = 0; f < candidates.size(); ++f)
      if (has(f, i)) return f;
    covered_ = false;
    return 0;
  };
  std::vector<size_t> face(n, SIZE_MAX);
  for (size_t i = 0; i < n; ++i) {
    if (IsNeutral(shown_[i]) || (i > 0 && IsMark(shown_[i]))) continue;
    face[i] = firstWith(i);
  }
  for (size_t i = 0; i < n; ++i) {
    if (face[i] != SIZE_MAX) continue;
    size_t next = i + 1;
    while (next < n && face[next] == SIZE_MAX) ++next;
    const size_t before = i > 0 ? face[i - 1] : SIZE_MAX, after = next < n ? face[next] : SIZE_MAX;
    if (before != SIZE_MAX && has(before, i))
      face[i] = before;
    else if (after != SIZE_MAX && has(after, i))
      face[i] = after;
    else
      face[i] = firstWith(i);
  }
  for (size_t i = 0; i < n; ++i) {
    if (!runs_.empty() && runs_.back().font == candidates[face[i]])
      ++runs_.back().length;
    else
      runs_.push_back({i, 1, candidates[face[i]]});
  }

  // One line's height holds the tallest face used, on a common baseline.
  std::vector<HFONT> used{base_};
  for (const TextRun& r : runs_)
    if (std::find(used.begin(), used.end(), r.font) == used.end()) used.push_back(r.font);
  int descent = 0;
  for (HFONT font : used) {
    SelectedObject sel(dc_, font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc_, &tm);
    ascent_ = std::max<int>(ascent_, tm.tmAscent);
    descent = std::max<int>(descent, tm.tmDescent);
  }
  lineHeight_ = ascent_ + descent;

  // Bidi levels and break opportunities.
  const int paragraphLevel = (flags_ & kTextRtl) ? 1 : 0;
  levels_.assign(n, paragraphLevel);
  breakBefore_.assign(n + 1, false);
  charStop_.assign(n + 1, true);
  const Uniscribe& usp = Usp();
  if (usp.itemize && n > 0) {
    std::vector<SCRIPT_ITEM> items(n + 2);
    SCRIPT_CONTROL control{};
    SCRIPT_STATE state{};
    state.uBidiLevel = static_cast<WORD>(paragraphLevel);
    int count = 0;
    if (SUCCEEDED(usp.itemize(shown_.c_str(), static_cast<int>(n), static_cast<int>(items.size()) - 1, &control, &state,
                              items.data(), &count))) {
      for (int k = 0; k < count; ++k) {
        const size_t from = static_cast<size_t>(items[k].iCharPos), to = static_cast<size_t>(items[k + 1].iCharPos);
        std::vector<SCRIPT_LOGATTR> attrs(to - from);
        bool hangul = false;
        for (size_t i = from; i < to; ++i) {
          levels_[i] = items[k].a.s.uBidiLevel;
          hangul = hangul || IsHangul(shown_[i]);
        }
        if (to > from &&
            SUCCEEDED(usp.breaks(shown_.c_str() + from, static_cast<int>(to - from), &items[k].a, attrs.data()))) {
          for (size_t i = from; i < to; ++i) {
            charStop_[i] = attrs[i - from].fCharStop != 0;
            // Korean words are kept whole: a Korean line breaks at spaces only.
            if (!hangul && attrs[i - from].fSoftBreak) breakBefore_[i] = true;
          }
        }
      }
    }
  }
  for (size_t mark : marks_)
    if (mark < n) breakBefore_[mark] = true;
  for (size_t i = 1; i < n; ++i) {
    const wchar_t prev = shown_[i - 1];
    if ((IsSpace(prev) && !IsSpace(shown_[i])) || prev == 0x200B || prev == L'\n') breakBefore_[i] = true;
    if (IsSpace(shown_[i]) || IsMark(shown_[i])) breakBefore_[i] = false;
  }
}

UINT TextLayout::DrawFlags(int level) const {
  // Prefix handling is off because the constructor has already taken out the "&". Odd levels run
  // right to left.
  return DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP | DT_LEFT | DT_TOP | ((level & 1) ? DT_RTLREADING : 0);
}

int TextLayout::SegmentWidth(const Segment& s) {
  if (s.length == 0) return 0;
  SelectedObject sel(dc_, s.font);
  // Shaped just as Draw() shapes it, so the measured width matches what is drawn.
  Shaped shaped(dc_, shown_.c_str() + s.start, s.length, (s.level & 1) != 0);
  if (shaped.Valid()) return shaped.Width();
  RECT rc{0, 0, 0, 0};
  DrawTextW(dc_, shown_.c_str() + s.start, static_cast<int>(s.length), &rc, DrawFlags(s.level) | DT_CALCRECT);
  return rc.right - rc.left;
}

std::vector<TextLayout::Segment> TextLayout::LineSegments(const Line& line) {
  std::vector<Segment> segments;
  size_t run = 0;
  for (size_t i = line.start; i < line.end; ++i) {
    while (run < runs_.size() && runs_[run].start + runs_[run].length <= i) ++run;
    HFONT font = run < runs_.size() ? runs_[run].font : base_;
    if (!segments.empty() && segments.back().font == font && segments.back().level == levels_[i]) {
      ++segments.back().length;
    } else {
      segments.push_back({i, 1, font, levels_[i], 0});
    }
  }
  // Measured once the lengths are final: joined letters change shape, so a segment's width is not
  // the sum of its characters' widths.
  for (Segment& s : segments) s.width = SegmentWidth(s);
  return segments;
}

int TextLayout::Width(size_t start, size_t end) {
  int width = 0;
  for (const Segment& s : LineSegments({start, end, 0})) width += s.width;
  return width;
}

std::vector<TextLayout::Line> TextLayout::BreakLines(int wrapWidth) {
  std::vector<Line> lines;
  // A width of 0 or less means no wrapping, which is how Measure(0) gets a single line per
  // paragraph.
  const bool wrap = (flags_ & kTextWrap) && wrapWidth > 0;
  const size_t n = shown_.size();
  auto trimmed = [&](size_t from, size_t to) {
    while (to > from && IsSpace(shown_[to - 1])) --to;
    return to;
  };
  size_t paragraph = 0;
  // n is included, so empty text yields one empty line and "a\n" yields two lines. The newline
  // itself belongs to neither.
  while (paragraph <= n) {
    size_t paragraphEnd = shown_.find(L'\n', paragraph);
    if (paragraphEnd == std::wstring::npos) paragraphEnd = n;
    size_t start = paragraph;
    while (true) {
      if (!wrap || Width(start, trimmed(start, paragraphEnd)) <= wrapWidth) {
        size_t end = trimmed(start, paragraphEnd);
        lines.push_back({start, end, Width(start, end)});
        break;
      }
      // The last break opportunity whose line fits; else as many clusters as fit (at least one).
      size_t fit = 0;
      // In "one two three" with room for seven equal characters, the breaks are at 4 and 8. Both
      // "one" and "one two" fit, so the line is 0 to 7 and the next starts at 8.
      for (size_t b = start + 1; b < paragraphEnd; ++b) {
        if (!breakBefore_[b]) continue;
        if (Width(start, trimmed(start, b)) > wrapWidth) break;
        fit = b;
      }
      // Breaks are sought from start + 1, so 0 can only mean that none fitted.
      if (fit == 0) {
        // The first cluster is taken even if it is too wide; without that start would not advance
        // and the loop would not end.
        size_t b = start + 1;
        while (b < paragraphEnd && !charStop_[b]) ++b;
        fit = b;
        for (size_t c = b + 1; c < paragraphEnd; ++c) {
          if (!charStop_[c]) continue;
          if (Width(start, c) > wrapWidth) break;
          fit = c;
        }
      }
      size_t end = trimmed(start, fit);
      lines.push_back({start, end, Width(start, end)});
      start = fit;
      while (start < paragraphEnd && IsSpace(shown_[start])) ++start;
      // Spaces left at the paragraph's end do not make another line.
      if (start >= paragraphEnd) break;
    }
    paragraph = paragraphEnd + 1;
  }
  return lines;
}

// Ends exclude trailing spaces, so there can be gaps between one range and the next.
std::vector<std::pair<size_t, size_t>> TextLayout::LineRanges(int wrapWidth) {
  std::vector<std::pair<size_t, size_t>> ranges;
  for (const Line& line : BreakLines(wrapWidth)) ranges.emplace_back(line.start, line.end);
  return ranges;
}

SIZE TextLayout::Measure(int wrapWidth) {
  SIZE size{0, 0};
  for (const Line& line : BreakLines(wrapWidth)) {
    size.cx = std::max<LONG>(size.cx, line.width);
    // Empty text still measures one line high.
    size.cy += lineHeight_;
  }
  return size;
}

void TextLayout::Draw(const RECT& area) {
  RECT rc = area;
  const DWORD layout = GetLayout(dc_);
  const bool mirrored = layout != GDI_ERROR && (layout & LAYOUT_RTL);
  if (mirrored) {
    // Laid out in device order: the paragraph starts at the right, the runs in bidi order.
    LPtoDP(dc_, reinterpret_cast<POINT*>(&rc), 2);
    SetLayout(dc_, layout & ~LAYOUT_RTL);
    DPtoLP(dc_, reinterpret_cast<POINT*>(&rc), 2);
    if (rc.left > rc.right) std::swap(rc.left, rc.right);
  }
  const int oldMode = SetBkMode(dc_, TRANSPARENT);
  const bool alignRight = mirrored || (flags_ & kTextRtl);
  std::vector<Line> lines = BreakLines(rc.right - rc.left);
  int y = rc.top;
  if (flags_ & kTextVCenter) y += ((rc.bottom - rc.top) - static_cast<int>(lines.size()) * lineHeight_) / 2;
  for (const Line& line : lines) {
    if (y >= rc.bottom) break;
    std::vector<Segment> segments = LineSegments(line);
    std::vector<int> order(segments.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    if (Usp().layout && !segments.empty()) {
      std::vector<BYTE> levels(segments.size());
      for (size_t i = 0; i < segments.size(); ++i) levels[i] = static_cast<BYTE>(segments[i].level);
      Usp().layout(static_cast<int>(segments.size()), levels.data(), order.data(), nullptr);
    }
    int width = 0;
    for (const Segment& s : segments) width += s.width;
    int x = alignRight               ? rc.right - width
            : (flags_ & kTextCenter) ? rc.left + ((rc.right - rc.left) - width) / 2
                                     : rc.left;
    for (int index : order) {
      const Segment& s = segments[static_cast<size_t>(index)];
      SelectedObject sel(dc_, s.font);
      TEXTMETRICW tm{};
      GetTextMetricsW(dc_, &tm);
      RECT out{x, y + ascent_ - tm.tmAscent, x + s.width, y + lineHeight_};
      Shaped shaped(dc_, shown_.c_str() + s.start, s.length, (s.level & 1) != 0);
      if (shaped.Valid())
        shaped.Draw(out.left, out.top);
      else
        DrawTextW(dc_, shown_.c_str() + s.start, static_cast<int>(s.length), &out, DrawFlags(s.level));
      if ((flags_ & kTextPrefix) && !(flags_ & kTextHidePrefix) && accessKey_ >= s.start &&
          accessKey_ < s.start + s.length) {
        // The access key's underline spans its character where the segment draws it.
        const int before = SegmentWidth({s.start, accessKey_ - s.start, s.font, s.level, 0});
        const int through = SegmentWidth({s.start, accessKey_ + 1 - s.start, s.font, s.level, 0});
        RECT bar = (s.level & 1) ? RECT{x + s.width - through, 0, x + s.width - before, 0}
                                 : RECT{x + before, 0, x + through, 0};
        bar.top = y + ascent_ + 1;
        bar.bottom = bar.top + std::max(1, static_cast<int>(tm.tmHeight) / 13);
        Brush brush(CreateSolidBrush(GetTextColor(dc_)));
        FillRect(dc_, &bar, brush.Get());
      }
      if (flags_ & kTextUnderline) {
        RECT bar{x, y + ascent_ + 1, x + s.width, y + ascent_ + 1 + std::max(1, static_cast<int>(tm.tmHeight) / 13)};
        Brush brush(CreateSolidBrush(GetTextColor(dc_)));
        FillRect(dc_, &bar, brush.Get());
      }
      x += s.width;
    }
    y += lineHeight_;
  }
  SetBkMode(dc_, oldMode);
  if (mirrored) SetLayout(dc_, layout);
}

SIZE MeasureTextRuns(HDC dc, FontSet& fonts, HFONT base, const std::wstring& text, unsigned flags, int wrapWidth) {
  return TextLayout(dc, fonts, base, text, flags).Measure(wrapWidth);
}

}  // namespace tandu::ui
