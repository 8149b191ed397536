// The message log strip: a 320x50 bitmap scrolled in place, one line per call.
#include "render/log_strip.h"

#include "render/text.h"
#include "screen/buffers.h"

#include <allegro.h>

namespace {
bool bottom_line_kept;
}

void log_strip_keep_bottom_line(bool on) { bottom_line_kept = on; }

void log_strip_clear() {
  if (log_buffer)
    clear_bitmap(log_buffer);
}

bool log_strip_append(const char *text) {
  if (!log_buffer)
    return false;
  // Rows 6-49 move to 0-43; the two top rows then hold the bottom of a ninth, older line. With the
  // bottom line kept, the rows above it move instead and the new line goes above it.
  int bottom = bottom_line_kept ? LOG_STRIP_LINE_Y : LOG_STRIP_H;
  int line_y = bottom_line_kept ? LOG_STRIP_LINE_Y - GLYPH_HEIGHT : LOG_STRIP_LINE_Y;
  blit(log_buffer, log_buffer, 0, GLYPH_HEIGHT, 0, 0, log_buffer->w, bottom - GLYPH_HEIGHT);
  rectfill(log_buffer, 0, line_y, log_buffer->w - 1, LOG_STRIP_H - 1, 0);
  draw_text(log_buffer, text, 0, line_y);
  return true;
}
