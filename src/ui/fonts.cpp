#include "ui/fonts.h"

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
  return 0;
}

bool FaceInstalled(HDC dc, const std::wstring& face) {
  static std::map<std::wstring, bool> known;  // main thread; fonts are not installed mid-run
  auto it = known.find(face);
  if (it != known.end()) return it->second;
  LOGFONTW lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
  bool found = false;
  EnumFontFamiliesExW(dc, &lf, NoteFace, reinterpret_cast<LPARAM>(&found), 0);
  known[face] = found;
  return found;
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

HFONT FontSet::Face(const std::wstring& face, int weight, int points) {
  Font& f = faces_[face + L"/" + std::to_wstring(weight) + L"/" + std::to_wstring(points)];
  if (!f) f = MakeFont(face.c_str(), dpi_, weight, points);
  return f.Get();
}

HFONT FontSet::FaceOfHeight(const std::wstring& face, int weight, int height) {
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
        list.push_back(FaceOfHeight(face, lf.lfWeight, lf.lfHeight));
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
    HFONT candidate = Face(face, weight, points);
    SelectedObject sel(dc, candidate);
    if (FontCoversText(dc, text)) chosen = candidate;
  }
  return chosen ? chosen : base;
}

}  // namespace tandu::ui
