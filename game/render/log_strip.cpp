// The message log strip: a 320x50 bitmap scrolled in place, one line per call.
#include "render/log_strip.h"

#include "render/text.h"
#include "screen/buffers.h"

#include <allegro.h>

bool log_strip_append(const char *text) {
  if (!log_buffer)
    return false;
  // Rows 6-49 move to 0-43; the two top rows then hold the bottom of a ninth, older line.
  blit(log_buffer, log_buffer, 0, GLYPH_HEIGHT, 0, 0, log_buffer->w, LOG_STRIP_H - GLYPH_HEIGHT);
  rectfill(log_buffer, 0, LOG_STRIP_LINE_Y, log_buffer->w - 1, LOG_STRIP_H - 1, 0);
  draw_text(log_buffer, text, 0, LOG_STRIP_LINE_Y);
  return true;
}
