// The ranked scoreboard: kills, deaths and lives of every seated worm, best first.
#include "render/ranked_scoreboard.h"

#include "render/text.h"
#include "screen/buffers.h"
#include "world/game_state.h"
#include "world/match_start.h"

#include <allegro.h>

#include <cstdio>

namespace {

constexpr int PANEL_LEFT = 45;
constexpr int PANEL_RIGHT = 290;
constexpr int NAME_X = 55;
constexpr int KILLS_X = 155;
constexpr int DEATHS_X = 195;
constexpr int LIVES_X = 245;
constexpr int HEADER_Y = 10;
constexpr int FIRST_ROW_Y = 30;
constexpr int ROW_STEP = 10;
constexpr int PANEL_COLOUR = 0x101018;
constexpr int LOCAL_ROW_COLOUR = 0x303048;

// Deaths since the match start: each took one of the match's lives, in both game types.
int deaths(const Worm &w) { return MATCH_LIVES - w.lives; }

// Whether `a` ranks above `b`.
bool ranks_above(int a, int b) {
  const Worm &wa = game.worms[a], &wb = game.worms[b];
  if (wa.kills != wb.kills)
    return wa.kills > wb.kills;
  if (deaths(wa) != deaths(wb))
    return deaths(wa) < deaths(wb);
  return a < b;
}

} // namespace

int scoreboard_order(int order[MAX_PLAYERS]) {
  int n = 0;
  for (int s = 0; s < slots_in_use(); s++)
    if (game.worms[s].join_state != JOIN_EMPTY)
      order[n++] = s;
  for (int i = 1; i < n; i++)
    for (int k = i; k > 0 && ranks_above(order[k], order[k - 1]); k--) {
      int t = order[k];
      order[k] = order[k - 1];
      order[k - 1] = t;
    }
  return n;
}

void draw_ranked_scoreboard(int local_slot) {
  if (!back_buffer)
    return;
  int order[MAX_PLAYERS];
  int n = scoreboard_order(order);
  rectfill(back_buffer, PANEL_LEFT, HEADER_Y - 4, PANEL_RIGHT, FIRST_ROW_Y + ROW_STEP * n + 2, PANEL_COLOUR);
  draw_text(back_buffer, "NAME", NAME_X, HEADER_Y);
  draw_text(back_buffer, "KILLS", KILLS_X, HEADER_Y);
  draw_text(back_buffer, "DEATHS", DEATHS_X, HEADER_Y);
  draw_text(back_buffer, "LIVES", LIVES_X, HEADER_Y);
  for (int i = 0; i < n; i++) {
    const Worm &w = game.worms[order[i]];
    int y = FIRST_ROW_Y + ROW_STEP * i;
    if (order[i] == local_slot)
      rectfill(back_buffer, PANEL_LEFT + 2, y - 2, PANEL_RIGHT - 2, y + GLYPH_HEIGHT + 1, LOCAL_ROW_COLOUR);
    char text[NAME_BYTES];
    snprintf(text, sizeof text, "%.*s", NAME_CHARS, w.name);
    draw_text(back_buffer, text, NAME_X, y);
    snprintf(text, sizeof text, "%d", w.kills);
    draw_text(back_buffer, text, KILLS_X, y);
    snprintf(text, sizeof text, "%d", deaths(w));
    draw_text(back_buffer, text, DEATHS_X, y);
    // Lives count down in both game types; a worm that has none left is said to have none.
    if (w.lives > 0)
      snprintf(text, sizeof text, "%d", w.lives);
    else
      snprintf(text, sizeof text, "none");
    draw_text(back_buffer, text, LIVES_X, y);
  }
}
