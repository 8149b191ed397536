// The lobby status screen.
#include "render/status_screen.h"

#include "content/images.h"
#include "core/session.h"
#include "core/settings.h"
#include "render/text.h"
#include "screen/buffers.h"
#include "world/game_state.h"

#include <allegro.h>

namespace {

constexpr int STATUS_WORM_COLUMN_X = 208; // column 13: walking frame 1, level aim, facing right
constexpr int STATUS_FIRE_FRAME = 4;      // the level aim's fire cone

// Only 0 and 1 have a text; any other value shows nothing.
const char *game_type_text(int t) { return t == 0 ? "Kill 'em all" : t == 1 ? "Free for all" : ""; }
const char *teamplay_text(int t) { return t == 0 ? "Teamplay OFF" : t == 1 ? "Teamplay ON" : ""; }

} // namespace

void draw_status_screen(const char *notice, const char *second_notice) {
  BITMAP *b = back_buffer;
  if (!b)
    return;
  draw_text(b, "Grubo! - serv0r status", 10, 0);
  draw_text(b, "Game mode:", 210, 0);
  draw_text(b, game_type_text(settings.GameType), 220, 10);
  draw_text(b, teamplay_text(settings.Teamplay), 220, 20);
  draw_text(b, "Level:", 210, 30);
  draw_text(b, level_name, 220, 40);
  for (int i = 0; i < MAX_PLAYERS; i++) {
    const Worm &w = game.worms[i];
    int row_y = 30 + 20 * i;
    if (w.join_state == JOIN_EMPTY) {
      draw_text(b, "[WAITING]", 40, row_y);
      continue;
    }
    // masked_blit clips the source, so a team beyond the image's rows draws nothing.
    if (worm_image && w.team >= 0)
      masked_blit(worm_image, b, STATUS_WORM_COLUMN_X, 16 * w.team, 10, 28 + 20 * i, 16, 16);
    if (w.join_state == JOIN_IN_GAME && fire_frames[STATUS_FIRE_FRAME])
      draw_sprite(b, fire_frames[STATUS_FIRE_FRAME], 14, 26 + 20 * i);
    char name[NAME_BYTES];
    for (int k = 0; k < NAME_BYTES; k++)
      name[k] = w.name[k];
    name[NAME_BYTES - 1] = 0;
    draw_text(b, name, 40, row_y);
  }
  if (notice)
    draw_text(b, notice, STATUS_NOTICE_X, STATUS_NOTICE_Y);
  if (second_notice)
    draw_text(b, second_notice, STATUS_NOTICE_X, STATUS_SECOND_NOTICE_Y);
}
