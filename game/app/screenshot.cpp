// Saving the composed frame as a BMP file.
#include "app/screenshot.h"

#include "content/game_rules.h"
#include "core/message_log.h"
#include "screen/buffers.h"
#include "world/game_state.h"
#include "world/view_state.h"

#include <allegro.h>

#include <cstdio>

int save_screenshot(int frame) {
  if (!back_buffer)
    return 1;
  // The longest name, with an 11-character negative int, takes 7 + 11 + 4 characters and the
  // terminator: 23 bytes.
  char name[32];
  snprintf(name, sizeof name, "screen-%d.bmp", frame);
  PALETTE pal;
  get_palette(pal);
  if (save_bitmap(name, back_buffer, pal) != 0) {
    log_printf("Screenshot failed: %s", name);
    return 1;
  }
  log_print("Screenshot taken...");
  return 0;
}

void screenshot_step(bool asked) {
  // Equality, so the automatic picture is due only while the counter stands at that frame;
  // coinciding with a request, it still saves once.
  bool due = rules.AutoScreenshot && view.auto_screenshot_at == game.frame_counter;
  if (asked || due)
    save_screenshot(game.frame_counter);
}
