// The setup's own pictures, drawn in code at the size asked for (never a stretched bitmap):
// the four message-type glyphs and the glyphs beside button captions.
#pragma once

#include <windows.h>

#include "ui/gdi_handles.h"

namespace tandu::ui {

enum class Glyph {
  Warning,       // amber triangle with "!"
  Error,         // red disc with a cross
  Information,   // blue disc with "i"
  Confirmation,  // blue disc with "?"
  Accept,        // check mark (buttons that accept)
  Refuse,        // cross (buttons that refuse)
  Folder,        // folder outline (buttons that browse for a folder)
};

// A 32-bit top-down bitmap with premultiplied alpha.
struct AlphaBitmap {
  Bitmap bitmap;
  int width = 0;
  int height = 0;
};

// Renders the glyph into a square of sizePx pixels, anti-aliased. Accept, Refuse and Folder take
// their stroke colour from color; the message glyphs have their own colours.
AlphaBitmap RenderGlyph(Glyph glyph, int sizePx, COLORREF color = 0);

// Blends the bitmap onto dc with its top-left corner at (x, y).
void DrawAlphaBitmap(HDC dc, int x, int y, const AlphaBitmap& image);

}  // namespace tandu::ui
