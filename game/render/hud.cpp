// The heads-up display: the local worm's bars and texts, the other worms' name tags, then the
// scoreboard and the flash. With Hud 0 the plain display; otherwise the bars sit in a panel that
// labels them, over the log strip's oldest lines, and the scoreboard is ranked.
#include "render/hud.h"

#include "content/game_rules.h"
#include "content/weapon_defs.h"
#include "core/settings.h"
#include "render/cells.h"
#include "render/ranked_scoreboard.h"
#include "render/text.h"
#include "render/world_steps.h"
#include "screen/buffers.h"
#include "world/game_state.h"
#include "world/match_start.h"
#include "world/view_state.h"

#include <allegro.h>

#include <cstdio>
#include <initializer_list>

namespace {

constexpr int BAR_LEFT = 85;
constexpr int BAR_FULL = 150;
constexpr int BRACKET_LEFT = 84;
constexpr int BRACKET_RIGHT = 235;
constexpr int WEAPON_BAR_ROW = 152;
constexpr int HEALTH_BAR_ROW = 155;
constexpr int LOADED = 0x00FF00;
constexpr int RED = 0xFF0000;
constexpr int HEALTH = 0x80FF00;
constexpr int WHITE = 0xFFFFFF;
constexpr int TAG_BAR_FULL = 30;
constexpr int TAG_LOWEST_ROW = 145; // a tag lower than this would reach the log strip

// The panel that labels the bars: the strip's top rows, where its part line and its two oldest
// lines lie, so that the six newest lines show below it and none runs under a bar. Two text
// lines: the weapon's name, its bar and its rounds; kills and lives, the health bar and health.
constexpr int PANEL_TOP = FRAME_H - LOG_STRIP_H;
constexpr int PANEL_BOTTOM = PANEL_TOP + 2 + 2 * GLYPH_HEIGHT - 1;
constexpr int PANEL_TEXT_ROW = PANEL_TOP + 1;
constexpr int PANEL_WEAPON_BAR_ROW = PANEL_TEXT_ROW + 2; // the middle of the text line
constexpr int PANEL_HEALTH_BAR_ROW = PANEL_WEAPON_BAR_ROW + GLYPH_HEIGHT;
constexpr int PANEL_LABEL_X = 2;
constexpr int PANEL_LABEL_CHARS = (BRACKET_LEFT - PANEL_LABEL_X - 1) / GLYPH_WIDTH;
constexpr int PANEL_VALUE_X = BRACKET_RIGHT + 4;
constexpr int ZOOM_LEFT = 271; // the zoom window's left column, which the panel stops short of

// The rows of the two bars: the plain display's, or the panel's.
struct BarRows {
  int weapon, health;
};
constexpr BarRows PLAIN_ROWS = {WEAPON_BAR_ROW, HEALTH_BAR_ROW};
constexpr BarRows PANEL_ROWS = {PANEL_WEAPON_BAR_ROW, PANEL_HEALTH_BAR_ROW};

// A bar of `length` over two rows; length 0 still marks its first column.
void bar(int row, int length, int colour) {
  hline(back_buffer, BAR_LEFT, row, BAR_LEFT + length, colour);
  hline(back_buffer, BAR_LEFT, row + 1, BAR_LEFT + length, colour);
}

// The weapon in the worm's current slot, or null.
const WeaponDef *current_weapon(const Worm &w) {
  int c = w.current_slot;
  return c >= 0 && c < WEAPON_SLOTS ? weapon_def(w.weapons[c]) : nullptr;
}

void weapon_bar(const Worm &w, int row) {
  int c = w.current_slot;
  if (c < 0 || c >= WEAPON_SLOTS) {
    bar(row, 0, RED);
    return;
  }
  const WeaponDef *d = weapon_def(w.weapons[c]);
  if (w.ammo[c] > 0)
    bar(row, bar_length(BAR_FULL, w.ammo[c], d ? d->Ammo : 0), LOADED);
  else
    bar(row, bar_length(BAR_FULL, w.reload_progress[c], d ? d->LoadTime : 0), RED);
}

// The health bar while alive; the respawn bar and prompt, or "Game over", while dead.
void health_row(const Worm &w, int row) {
  if (w.health > 0) {
    bar(row, bar_length(BAR_FULL, w.health, rules.MaxHealth), HEALTH);
    return;
  }
  if (w.lives > 0 || settings.GameType != 0) {
    int64_t waited =
        static_cast<int64_t>(rules.ForcedRespawn) - (static_cast<int64_t>(w.respawn_at) - game.frame_counter);
    bar(row, bar_length(BAR_FULL, waited, rules.ForcedRespawn), RED);
    draw_text_centered(back_buffer, "Press CHANGE to respawn...", 160, 70);
    if (settings.GameType == 0) {
      char text[32];
      snprintf(text, sizeof text, "%d lives left.", w.lives);
      draw_text_centered(back_buffer, text, 160, 76);
    }
  } else {
    draw_text_centered(back_buffer, "Game over", 160, 70);
  }
}

void brackets(BarRows rows) {
  for (int x : {BRACKET_LEFT, BRACKET_RIGHT}) {
    vline(back_buffer, x, rows.weapon, rows.weapon + 1, WHITE);
    vline(back_buffer, x, rows.health, rows.health + 1, WHITE);
  }
}

// The panel's background and texts, under its bars.
void panel(const Worm &w) {
  rectfill(back_buffer, 0, PANEL_TOP, zoom_window_shown() ? ZOOM_LEFT - 1 : FRAME_W - 1, PANEL_BOTTOM, 0);
  char text[48];
  const WeaponDef *d = current_weapon(w);
  const int line_2 = PANEL_TEXT_ROW + GLYPH_HEIGHT;
  if (d) {
    snprintf(text, sizeof text, "%.*s", PANEL_LABEL_CHARS, d->Name);
    draw_text(back_buffer, text, PANEL_LABEL_X, PANEL_TEXT_ROW);
    int c = w.current_slot;
    if (w.ammo[c] > 0)
      snprintf(text, sizeof text, "%d/%d", w.ammo[c], d->Ammo);
    else
      snprintf(text, sizeof text, "reload");
    draw_text(back_buffer, text, PANEL_VALUE_X, PANEL_TEXT_ROW);
  }
  // Lives count down in both game types; one that has none left is said to have none, never
  // a number below 0.
  if (w.lives > 0)
    snprintf(text, sizeof text, "Kills %d Lives %d", w.kills, w.lives);
  else
    snprintf(text, sizeof text, "Kills %d No lives", w.kills);
  text[PANEL_LABEL_CHARS] = 0; // never into the bracket
  draw_text(back_buffer, text, PANEL_LABEL_X, line_2);
  if (w.health > 0)
    snprintf(text, sizeof text, "%d", w.health);
  else
    snprintf(text, sizeof text, "dead");
  draw_text(back_buffer, text, PANEL_VALUE_X, line_2);
}

// While the living worm holds Change, its weapon's name just above it.
void weapon_name(const Worm &w, const WormView &v) {
  if (w.health <= 0 || !w.controls[CTRL_CHANGE] || w.current_slot < 0 || w.current_slot >= WEAPON_SLOTS)
    return;
  const WeaponDef *d = weapon_def(w.weapons[w.current_slot]);
  if (d)
    draw_text_centered(back_buffer, d->Name, w.px - v.camera_x, w.py - v.camera_y - 5);
}

// Every other living worm's name with a 31-pixel health bar under it, green for what is left.
void name_tags(int local, const WormView &v) {
  for (int j = 0; j < slots_in_use(); j++) {
    const Worm &o = game.worms[j];
    if (j == local || o.join_state == JOIN_EMPTY || o.health <= 0)
      continue;
    int sx = o.px - v.camera_x, sy = o.py - v.camera_y;
    if (sy > TAG_LOWEST_ROW)
      continue;
    char name[NAME_BYTES];
    snprintf(name, sizeof name, "%.*s", NAME_CHARS, o.name);
    draw_text_centered(back_buffer, name, sx, sy - 7);
    int h = bar_length(TAG_BAR_FULL, o.health, rules.MaxHealth);
    hline(back_buffer, sx - 15, sy - 1, sx - 15 + h, HEALTH);
    if (h <= TAG_BAR_FULL - 1)
      hline(back_buffer, sx - 14 + h, sy - 1, sx + 15, RED);
  }
}

} // namespace

void draw_hud(bool show_scoreboard) {
  if (!back_buffer)
    return;
  int local = local_slot_index();
  const Worm &w = game.worms[local];
  const WormView &v = view.worms[local];
  const bool plain = settings.Hud == 0;
  const BarRows rows = plain ? PLAIN_ROWS : PANEL_ROWS;
  if (!plain)
    panel(w);
  weapon_bar(w, rows.weapon);
  health_row(w, rows.health);
  brackets(rows);
  weapon_name(w, v);
  name_tags(local, v);
  if (show_scoreboard) {
    if (plain)
      draw_scoreboard();
    else
      draw_ranked_scoreboard(local);
  }
  draw_flash();
}
