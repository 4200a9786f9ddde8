// The fonts of one window at its DPI, and the fallback that finds a font able to show a text
// in its own script (Arabic, Thai, Chinese, Japanese, Korean) when the skin's face cannot.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "ui/gdi_handles.h"

namespace tandu::ui {

// The skin's face and sizes, the text of every form.
struct SkinFont {
  static constexpr const wchar_t* kFace = L"Tahoma";
  static constexpr int kPoints = 8;
  static constexpr int kTitlePoints = 12;  // page titles
};

class FontSet {
 public:
  explicit FontSet(UINT dpi = 96);
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  UINT Dpi() const { return dpi_; }
  // The skin's face and size (Tahoma 8 pt) at this DPI; bold for titles.
  HFONT Normal() const { return normal_.Get(); }
  HFONT Bold() const { return bold_.Get(); }
  // The skin's face at the title size (12 pt), bold.
  HFONT Title() const { return title_.Get(); }
  // A font of the normal size that has a glyph for every character of text: the normal font
  // when it does, else the first installed fallback face that does (a face for Thai made larger,
  // its consonants midway between the skin's lower-case letters and capitals); the normal font
  // when none does.
  // Owned by this set.
  HFONT ForText(const std::wstring& text);
  // The same for the given base font of this set (Normal, Bold or Title): the base itself when it
  // shows the text, else a fallback face of the same size and weight.
  HFONT ForText(const std::wstring& text, HFONT base);
  // The fonts to try for a character of a text drawn in base: base first, then each installed
  // fallback face at base's height and weight. Owned by this set.
  const std::vector<HFONT>& Candidates(HFONT base);

 private:
  HFONT FaceOfHeight(const std::wstring& face, int weight, int height);

  UINT dpi_;
  Font normal_;
  Font bold_;
  Font title_;
  std::map<std::wstring, Font> faces_;  // by face, weight and size
  std::map<HFONT, std::vector<HFONT>> candidates_;
};

// The height of the skin's font at a DPI (negative: character height).
int SkinFontHeight(UINT dpi);
int SkinFontHeight(UINT dpi, int points);

// True when font (selected into dc) has a glyph for every character of text but spaces, control
// characters (line breaks) and invisible marks (U+200B..U+200F, U+202A..U+202E, U+2060..U+206F).
bool FontCoversText(HDC dc, const std::wstring& text);

}  // namespace tandu::ui
