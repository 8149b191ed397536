// The scoreboard: every seated worm's name, lives and kills in slot order.
#include "core/settings.h"
#include "render/text.h"
#include "render/world_steps.h"
#include "screen/buffers.h"
#include "world/game_state.h"

#include <allegro.h>

#include <cstdio>

namespace {

// Draws a table straight into back_buffer, over what is already there. Headers come first, then a
// row per occupied slot. The game type decides whether both include lives.
constexpr int NAME_X = 55;
constexpr int LIVES_X = 195;
constexpr int KILLS_X = 245;
constexpr int HEADER_Y = 10;
constexpr int FIRST_ROW_Y = 30;
constexpr int ROW_STEP = 10;

} // namespace

void draw_scoreboard() {
  if (!back_buffer)
    return;
  bool lives = settings.GameType == 0;
  draw_text(back_buffer, "NAME", NAME_X, HEADER_Y);
  if (lives)
    draw_text(back_buffer, "LIVES", LIVES_X, HEADER_Y);
  if (game.player_count >= 1)
    draw_text(back_buffer, "KILLS", KILLS_X, HEADER_Y);
  int y = FIRST_ROW_Y;
  for (int s = 0; s < slots_in_use(); s++) {
    const Worm &w = game.worms[s];
    if (w.join_state == JOIN_EMPTY)
      continue;
    char text[NAME_BYTES];
    // The precision bounds the read, so a name without a terminator still stops at NAME_CHARS.
    snprintf(text, sizeof text, "%.*s", NAME_CHARS, w.name);
    draw_text(back_buffer, text, NAME_X, y);
    if (lives) {
      snprintf(text, sizeof text, "%d", w.lives);
      draw_text(back_buffer, text, LIVES_X, y);
    }
    snprintf(text, sizeof text, "%d", w.kills);
    draw_text(back_buffer, text, KILLS_X, y);
    // Skipped slots do not reach this: with only slots 0 and 2 occupied, the rows are at y 30 and
    // 40.
    y += ROW_STEP;
  }
}
