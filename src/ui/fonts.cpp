#include "ui/fonts.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace tandu::ui {

namespace {

// Faces that cover the scripts of the language list: Windows' own first, then those a Linux
// system under Wine commonly has. A text mixes its script with Latin ("Tandu", "<", ":"), so a
// face that has both comes before one that has the script alone (Loma before Noto Sans Thai UI).
constexpr const wchar_t* kFallbackFaces[] = {
    L"Segoe UI",
    L"Microsoft YaHei UI",
    L"Yu Gothic UI",
    L"Meiryo UI",
    L"Malgun Gothic",
    L"Leelawadee UI",
    L"SimSun",
    L"MS UI Gothic",
    L"Gulim",
    L"Noto Sans Arabic UI",
    L"Loma",
    L"Noto Sans Thai UI",
    L"WenQuanYi Micro Hei",
    L"Noto Sans CJK SC",
    L"Droid Sans Fallback",
    L"DejaVu Sans",
};

Font MakeFont(const wchar_t* face, UINT dpi, int weight, int points = SkinFont::kPoints) {
  return Font(CreateFontW(SkinFontHeight(dpi, points), 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face));
}

int CALLBACK NoteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  // Zero ends the enumeration: one match is enough.
  return 0;
}

bool FaceInstalled(HDC dc, const std::wstring& face) {
  static std::map<std::wstring, bool> known;  // main thread; fonts are not installed mid-run
  auto it = known.find(face);
  if (it != known.end()) return it->second;
  LOGFONTW lf{};
  // DEFAULT_CHARSET makes the search match the face name in any character set.
  lf.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
  bool found = false;
  EnumFontFamiliesExW(dc, &lf, NoteFace, reinterpret_cast<LPARAM>(&found), 0);
  known[face] = found;
  return found;
}

// The height in pixels of the ink of character c in the font selected into dc; 0 when unknown.
int InkHeight(HDC dc, wchar_t c) {
  GLYPHMETRICS gm{};
  const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  if (GetGlyphOutlineW(dc, c, GGO_METRICS, &gm, 0, nullptr, &identity) == GDI_ERROR) return 0;
  return static_cast<int>(gm.gmBlackBoxY);
}

// How much larger a fallback face is made than the skin's size. Thai has no capitals or
// ascenders to carry small sizes: at the skin's size a Thai face's consonants stand only as tall
// as the skin's lower-case letters, its stacked marks a pixel or two each, and a Thai line reads a
// size smaller than a Latin one. A face that has Thai, taken where the skin's face has none, is
// made so much larger that its consonants stand midway between the skin's lower-case letters and
// its capitals (as tall as the capitals, the pages' texts no longer fit their places). Other
// faces keep the skin's size.
double FallbackScale(HDC dc, const wchar_t* face) {
  static std::map<std::wstring, double> known;  // main thread; fonts are not installed mid-run
  auto it = known.find(face);
  if (it != known.end()) return it->second;
  constexpr int kMeasureHeight = -200;     // large, for whole pixels' precision
  constexpr wchar_t kThaiLetter = 0x0E19;  // NO NU, a consonant of the common height
  const std::wstring thai(1, kThaiLetter);
  auto make = [&](const wchar_t* name) {
    return Font(CreateFontW(kMeasureHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, name));
  };
  const Font skin = make(SkinFont::kFace);
  const Font fallback = make(face);
  double scale = 1.0;
  int target = 0, letter = 0;
  {
    SelectedObject sel(dc, skin.Get());
    if (!FontCoversText(dc, thai)) target = (InkHeight(dc, L'x') + InkHeight(dc, L'H')) / 2;
  }
  if (target > 0) {
    SelectedObject sel(dc, fallback.Get());
    if (FontCoversText(dc, thai)) letter = InkHeight(dc, kThaiLetter);
  }
  if (target > letter && letter > 0) scale = static_cast<double>(target) / letter;
  known[face] = scale;
  return scale;
}

// A fallback face's height for a height of the skin's font.
int FallbackHeight(HDC dc, const wchar_t* face, int height) {
  return static_cast<int>(std::lround(height * FallbackScale(dc, face)));
}

}  // namespace

int SkinFontHeight(UINT dpi) { return SkinFontHeight(dpi, SkinFont::kPoints); }
int SkinFontHeight(UINT dpi, int points) { return -MulDiv(points, static_cast<int>(dpi), 72); }

bool FontCoversText(HDC dc, const std::wstring& text) {
  if (text.empty()) return true;
  std::vector<WORD> indices(text.size());
  if (GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), indices.data(), GGI_MARK_NONEXISTING_GLYPHS) ==
      GDI_ERROR) {
    return false;
  }
  for (size_t i = 0; i < text.size(); ++i) {
    // Spaces, line breaks and the invisible marks (break points, direction marks) need no glyph.
    const wchar_t c = text[i];
    const bool invisible = (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F);
    if (c > L' ' && !invisible && indices[i] == 0xFFFF) return false;
  }
  return true;
}

FontSet::FontSet(UINT dpi)
    : dpi_(dpi),
      normal_(MakeFont(SkinFont::kFace, dpi, FW_NORMAL)),
      bold_(MakeFont(SkinFont::kFace, dpi, FW_BOLD)),
      title_(MakeFont(SkinFont::kFace, dpi, FW_BOLD, SkinFont::kTitlePoints)) {}

HFONT FontSet::FaceOfHeight(const std::wstring& face, int weight, int height) {
  // The "h" keeps a height key apart from a point-size key in the same map.
  Font& f = faces_[face + L"/" + std::to_wstring(weight) + L"/h" + std::to_wstring(height)];
  if (!f) {
    f = Font(CreateFontW(height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                         CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str()));
  }
  return f.Get();
}

const std::vector<HFONT>& FontSet::Candidates(HFONT base) {
  auto it = candidates_.find(base);
  if (it != candidates_.end()) return it->second;
  std::vector<HFONT> list{base};
  LOGFONTW lf{};
  if (GetObjectW(base, sizeof lf, &lf) == sizeof lf) {
    const WindowDC screen(nullptr);
    HDC dc = screen.Get();
    for (const wchar_t* face : kFallbackFaces) {
      if (lstrcmpiW(face, lf.lfFaceName) != 0 && FaceInstalled(dc, face)) {
        list.push_back(FaceOfHeight(face, lf.lfWeight, FallbackHeight(dc, face, lf.lfHeight)));
      }
    }
  }
  return candidates_.emplace(base, std::move(list)).first->second;
}

HFONT FontSet::ForText(const std::wstring& text) { return ForText(text, normal_.Get()); }

HFONT FontSet::ForText(const std::wstring& text, HFONT base) {
  const int weight = base == normal_.Get() ? FW_NORMAL : FW_BOLD;
  const int points = base == title_.Get() ? SkinFont::kTitlePoints : SkinFont::kPoints;
  const WindowDC screen(nullptr);
  const HDC dc = screen.Get();
  HFONT chosen = nullptr;
  {
    SelectedObject sel(dc, base);
    if (FontCoversText(dc, text)) chosen = base;
  }
  for (const wchar_t* face : kFallbackFaces) {
    if (chosen) break;
    if (!FaceInstalled(dc, face)) continue;
    HFONT candidate = FaceOfHeight(face, weight, FallbackHeight(dc, face, SkinFontHeight(dpi_, points)));
    SelectedObject sel(dc, candidate);
    if (FontCoversText(dc, text)) chosen = candidate;
  }
  return chosen ? chosen : base;
}

}  // namespace tandu::ui
