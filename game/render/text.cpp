// Text in the 4x6 bitmap font cut from the font image.
#include "render/text.h"

#include "content/images.h"

#include <allegro.h>

#include <cstring>

void draw_text(BITMAP *target, const char *text, int x, int y) {
  if (!target || !text || !font_image)
    return;
  // Each glyph cell is copied masked straight onto the target: the same pixels as composing
  // the string in a scratch bitmap first, without allocating anything per call.
  for (int i = 0; text[i]; i++) {
    int glyph = static_cast<unsigned char>(text[i]) % 128;
    masked_blit(font_image, target, glyph * GLYPH_WIDTH, 0, x + i * GLYPH_WIDTH, y, GLYPH_WIDTH, GLYPH_HEIGHT);
  }
}

void draw_text_centered(BITMAP *target, const char *text, int x, int y) {
  if (!text)
    return;
  int n = static_cast<int>(strlen(text));
  draw_text(target, text, x - 2 * n, y);
}
