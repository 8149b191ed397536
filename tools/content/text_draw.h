// Drawing text onto a canvas with the 4x6 font's shapes, at any whole-number size.
#pragma once

#include "glyphs.h"
#include "image.h"

#include <string>

// Draws `text` with its top-left at (x, y), each font pixel `size` pixels wide, with a shadow
// one font pixel down and right when `shadow` is not MASK.
inline void draw_text(Image &img, int x, int y, const std::string &text, int size, uint32_t colour,
                      uint32_t shadow = 0x101018) {
  for (int pass = 0; pass < 2; pass++) {
    if (pass == 0 && shadow == MASK)
      continue;
    int off = pass == 0 ? size : 0;
    uint32_t c = pass == 0 ? shadow : colour;
    for (size_t i = 0; i < text.size(); i++) {
      const glyphs::Glyph *g = glyphs::find(text[i]);
      if (!g)
        continue;
      for (int gy = 0; gy < glyphs::ROWS; gy++)
        for (int gx = 0; gx < 3; gx++)
          if (g->rows[gy][gx] == '#')
            img.fill_rect(x + static_cast<int>(i) * 4 * size + gx * size + off, y + gy * size + off,
                          x + static_cast<int>(i) * 4 * size + gx * size + off + size - 1,
                          y + gy * size + off + size - 1, c);
    }
  }
}

inline int text_width(const std::string &text, int size) { return static_cast<int>(text.size()) * 4 * size; }
