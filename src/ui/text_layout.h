// Text drawn in runs: each run of characters in the face of its font set that has their glyphs
// (the skin's face for Latin, a fallback face for Thai, Arabic, Chinese...), at the weight and size
// of the base font, on one baseline; lines broken where the script allows (spaces, between
// ideographs, never inside a Korean word) and ordered by the Unicode bidirectional algorithm.
// Measuring and drawing go through the same layout, so a measured rectangle holds what is drawn.
// Main thread only (the font set is not thread-safe).
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "ui/fonts.h"

namespace tandu::ui {

// Flags of a layout.
constexpr unsigned kTextWrap = 1;        // break lines at the width (else one line per line break)
constexpr unsigned kTextPrefix = 2;      // "&x" underlines x (the access key), "&&" shows "&"
constexpr unsigned kTextHidePrefix = 4;  // with kTextPrefix: no underline (keyboard cues off)
constexpr unsigned kTextRtl = 8;         // a right-to-left paragraph: lines start at the right
constexpr unsigned kTextCenter = 16;     // lines centred in the rectangle
constexpr unsigned kTextVCenter = 32;    // the block centred vertically
constexpr unsigned kTextUnderline = 64;  // every run underlined as far as it is drawn (links)

// A run of the shown text (prefix marks removed) and the font it is drawn with.
struct TextRun {
  size_t start;
  size_t length;
  HFONT font;
};

class TextLayout {
 public:
  // dc: any DC of the target's kind (its fonts are selected in and out again).
  TextLayout(HDC dc, FontSet& fonts, HFONT base, const std::wstring& text, unsigned flags);

  const std::wstring& Shown() const { return shown_; }
  const std::vector<TextRun>& Runs() const { return runs_; }
  // True when every run's font has a glyph for each of its characters.
  bool Covered() const { return covered_; }
  // The size the text takes with lines broken at wrapWidth pixels (ignored without kTextWrap).
  SIZE Measure(int wrapWidth);
  // The lines' ranges of the shown text at wrapWidth (trailing spaces left out).
  std::vector<std::pair<size_t, size_t>> LineRanges(int wrapWidth);
  // Draws into rc (logical coordinates of dc; a mirrored DC is handled) in the DC's text colour,
  // transparent. Lines past rc's bottom are not drawn.
  void Draw(const RECT& rc);

 private:
  struct Segment {  // a piece of one line: one run, one bidi level
    size_t start, length;
    HFONT font;
    int level;
    int width;
  };
  struct Line {
    size_t start, end;  // shown text, trailing spaces excluded
    int width;
  };
  void Analyse();
  int Width(size_t start, size_t end);
  std::vector<Line> BreakLines(int wrapWidth);
  std::vector<Segment> LineSegments(const Line& line);
  int SegmentWidth(const Segment& s);
  UINT DrawFlags(int level) const;

  HDC dc_;
  FontSet& fonts_;
  HFONT base_;
  unsigned flags_;
  std::wstring shown_;
  size_t accessKey_ = std::wstring::npos;
  std::vector<size_t> marks_;  // break points marked by U+200B (removed from the shown text)
  std::vector<TextRun> runs_;
  std::vector<int> levels_;        // bidi level per character
  std::vector<bool> breakBefore_;  // a line may start at this character
  std::vector<bool> charStop_;     // a cluster starts here
  bool covered_ = true;
  int lineHeight_ = 0;
  int ascent_ = 0;
};

// The text's size in pixels as a TextLayout draws it (one line per line break without wrapping).
SIZE MeasureTextRuns(HDC dc, FontSet& fonts, HFONT base, const std::wstring& text, unsigned flags, int wrapWidth = 0);

}  // namespace tandu::ui
