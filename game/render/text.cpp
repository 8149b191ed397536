// Text in the 4x6 bitmap font cut from the font image.
#include "render/text.h"

#include "content/images.h"

#include <allegro.h>

#include <cstring>

void draw_text(BITMAP *target, const char *text, int x, int y) {
  if (!target || !text || !font_image)
    return;
  int n = static_cast<int>(strlen(text));
  if (n == 0)
    return;
  if (bitmap_color_depth(target) == bitmap_color_depth(font_image)) {
    // Each glyph cell is copied masked straight onto the target: the same pixels as composing
    // the string in a scratch bitmap first, without allocating anything per call.
    for (int i = 0; i < n; i++) {
      int glyph = static_cast<unsigned char>(text[i]) % 128;
      masked_blit(font_image, target, glyph * GLYPH_WIDTH, 0, x + i * GLYPH_WIDTH, y, GLYPH_WIDTH, GLYPH_HEIGHT);
    }
    return;
  }
  // A masked copy needs equal depths; otherwise the string is composed at the target's depth
  // (a plain copy converts the colours, the mask colour included) and drawn as a sprite.
  BITMAP *line = create_bitmap_ex(bitmap_color_depth(target), n * GLYPH_WIDTH, GLYPH_HEIGHT);
  if (!line)
    return;
  for (int i = 0; i < n; i++) {
    int glyph = static_cast<unsigned char>(text[i]) % 128;
    blit(font_image, line, glyph * GLYPH_WIDTH, 0, i * GLYPH_WIDTH, 0, GLYPH_WIDTH, GLYPH_HEIGHT);
  }
  draw_sprite(target, line, x, y);
  destroy_bitmap(line);
}

void draw_text_centered(BITMAP *target, const char *text, int x, int y) {
  if (!text)
    return;
  int n = static_cast<int>(strlen(text));
  draw_text(target, text, x - 2 * n, y);
}
