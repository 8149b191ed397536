// The scoreboard: every seated worm's name, lives and kills in slot order.
#include "core/settings.h"
#include "render/net_figures.h"
#include "render/text.h"
#include "render/world_steps.h"
#include "screen/buffers.h"
#include "world/game_state.h"

#include <allegro.h>

#include <cstdio>

namespace {

constexpr int NAME_X = 55;
constexpr int LIVES_X = 195;
constexpr int KILLS_X = 245;
constexpr int ROUND_TRIP_X = 285; // a host's column of each client's round trip, in ms
constexpr int HEADER_Y = 10;
constexpr int FIRST_ROW_Y = 30;
constexpr int ROW_STEP = 10;

// The header of the host's round-trip column, and a client's own round trip and lead below the
// list.
void draw_round_trips_of_the_network(int below_y) {
  bool any = false;
  // One figure of 0 or more is enough for the header; -1 means none, so after reset_net_figures
  // the column has no heading.
  for (int ms : net_figures.round_trip_ms)
    any = any || ms >= 0;
  if (any)
    draw_text(back_buffer, "MS", ROUND_TRIP_X, HEADER_Y);
  if (net_figures.own_round_trip_ms < 0 && net_figures.lead < 0)
    return;
  char text[64];
  // A lead still at -1 beside a known round trip is printed as 0, so the marker value never
  // reaches the screen.
  if (net_figures.own_round_trip_ms >= 0)
    snprintf(text, sizeof text, "Round trip %d ms, lead %d", net_figures.own_round_trip_ms,
             net_figures.lead > 0 ? net_figures.lead : 0);
  else
    snprintf(text, sizeof text, "Lead %d", net_figures.lead > 0 ? net_figures.lead : 0);
  draw_text(back_buffer, text, NAME_X, below_y + ROW_STEP);
}

} // namespace

void draw_scoreboard() {
  if (!back_buffer)
    return;
  // In other game types the lives column stays blank and the kills keep their place.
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
    // The precision stops the read after NAME_CHARS bytes, even if no terminator comes before
    // that.
    snprintf(text, sizeof text, "%.*s", NAME_CHARS, w.name);
    draw_text(back_buffer, text, NAME_X, y);
    if (lives) {
      snprintf(text, sizeof text, "%d", w.lives);
      draw_text(back_buffer, text, LIVES_X, y);
    }
    snprintf(text, sizeof text, "%d", w.kills);
    draw_text(back_buffer, text, KILLS_X, y);
    // Looked up by slot, not by row, so a figure stays with its worm when empty slots are skipped.
    if (net_figures.round_trip_ms[s] >= 0) {
      snprintf(text, sizeof text, "%d", net_figures.round_trip_ms[s]);
      draw_text(back_buffer, text, ROUND_TRIP_X, y);
    }
    // Only a seated worm takes a row: with slots 0 and 2 seated, they stand at y 30 and 40.
    y += ROW_STEP;
  }
  // y is now the first free row; after two worms it is 50, and the network line goes to 60, one
  // row clear of the list.
  draw_round_trips_of_the_network(y);
}
