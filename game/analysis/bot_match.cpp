// Running a match of computer players and counting what they do.
#include "analysis/bot_match.h"

#include "analysis/newcomer.h"
#include "bots/bot.h"
#include "bots/nav_graph.h"
#include "bots/roster.h"
#include "bots/senses.h"
#include "content/level.h"
#include "content/player_profile.h"
#include "core/message_log.h"
#include "world/frame.h"
#include "world/game_state.h"
#include "world/laser_trace.h"
#include "world/match_start.h"
#include "world/material.h"
#include "world/sound_requests.h"
#include "world/view_state.h"
#include "world/worm_motion.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// A worm that stays within 2 pixels of its anchor on both axes counts as still; a move of 3 on
// either axis sets a new anchor. Slow creeping therefore still ends a still run once it adds up.
constexpr int STILL_PIXELS = 3;
// Half of it, 12 pixels, is allowed each way from the centre: an offset of 12 is still inside and
// 13 starts a new box. This catches a worm that keeps moving but gets nowhere, which the still
// count misses.
constexpr int BOX_PIXELS = 24; // a box this size, centred where it last left one

// Where count_log_line adds its counts. Set only while run_bot_match plays its frames and null
// otherwise; it points at the caller's result, so it must be cleared before that goes away.
BotMatchResult *counting;
Newcomer newcomers[MAX_PLAYERS];
bool is_newcomer[MAX_PLAYERS];

// The seat's input for this exchange: the computer player's, or the stand-in's.
int seat_input(int slot) { return is_newcomer[slot] ? newcomer_input(newcomers[slot], slot) : bot_think(slot); }

// Finds the seat whose name is exactly the `length` bytes at `text`, which need not end there with
// a zero. Lengths are compared first, so "Bob" does not match "Bobby". Returns -1 when no seat of
// the match has that name. `counting` must be set.
int slot_named(const char *text, size_t length) {
  for (int i = 0; i < counting->players; i++) {
    size_t n = strnlen(game.worms[i].name, NAME_BYTES);
    if (n == length && memcmp(game.worms[i].name, text, n) == 0)
      return i;
  }
  return -1;
}

// The world tells deaths in its log; they are counted from there.
bool count_log_line(const char *text) {
  if (!counting)
    return true;
  // The names are cut out of the sentence around these fixed phrases: "Ann was killed by Bob's
  // ..." gives Ann a death and Bob a kill. The wording must stay in step with the world's
  // messages, or deaths go uncounted without any error.
  const char *suicide = strstr(text, " commited suicide");
  const char *killed = strstr(text, " was killed by ");
  const char *died = strstr(text, " died.");
  if (suicide) {
    int v = slot_named(text, static_cast<size_t>(suicide - text));
    if (v >= 0) {
      counting->player[v].deaths++;
      counting->player[v].suicides++;
    }
  } else if (killed) {
    int v = slot_named(text, static_cast<size_t>(killed - text));
    const char *k = killed + strlen(" was killed by ");
    const char *end = strstr(k, "'s ");
    if (!end)
      end = k + strlen(k) - 1; // "... by NAME."
    int killer = slot_named(k, static_cast<size_t>(end - k));
    if (v >= 0)
      counting->player[v].deaths++;
    if (killer >= 0)
      counting->player[killer].kills++;
  } else if (died) {
    int v = slot_named(text, static_cast<size_t>(died - text));
    if (v >= 0)
      counting->player[v].deaths++;
  }
  return true; // shown: nothing goes to standard output
}

// The map of a level as built from its material at the start, kept for the next match on the
// same material: the harness plays many, a server builds it once a match. Only ever handed out
// for a material image identical pixel for pixel (a checksum and the size say so).
struct KeptMap {
  int32_t width, height;
  uint64_t checksum;
  NavGraph graph;
};
// Oldest first. A hit does not move a map to the back, so the ninth different material pushes out
// the one built longest ago, however often it was used.
std::vector<KeptMap> kept_maps;
constexpr size_t KEPT_MAPS = 8;

// Each pixel is mixed in before the multiplication, so the result depends on the order of the
// pixels as well as their values.
uint64_t material_checksum() {
  uint64_t h = 1469598103934665603u;
  for (int y = 0; y < level.Height; y++)
    for (int x = 0; x < level.Width; x++)
      h = (h ^ static_cast<uint32_t>(material_at(x, y))) * 1099511628211u;
  return h;
}

// Leaves `nav` describing the loaded level, so it must run after load_level. The size is compared
// as well because the checksum covers only the sequence of pixels, not where the rows break.
void reuse_or_build_map() {
  uint64_t sum = material_checksum();
  for (const KeptMap &k : kept_maps)
    if (k.width == level.Width && k.height == level.Height && k.checksum == sum) {
      nav = k.graph;
      return;
    }
  nav_build();
  if (kept_maps.size() >= KEPT_MAPS)
    kept_maps.erase(kept_maps.begin());
  kept_maps.push_back(KeptMap{level.Width, level.Height, sum, nav});
}

// Seats `players` computer players as a server seats them and loads the level. Result 0, or 1
// when the level cannot be loaded.
int seat_and_load(const char *level_name, int players, const int *skills, uint32_t variation) {
  reset_game_state();
  reset_view_state();
  clear_sound_requests();
  reset_laser_traces();
  bots_reset();
  for (int slot = 0; slot < MAX_PLAYERS; slot++)
    is_newcomer[slot] = false;
  for (int slot = 0; slot < players; slot++) {
    uint32_t seed = computer_player_seed(slot, variation);
    ComputerPlayer p = choose_computer_player(slot, seed);
    // The chosen player's name, team and weapons go in first; a newcomer seat then overwrites the
    // name and weapons but keeps the team.
    Worm &w = game.worms[slot];
    player_joining(slot);
    w.team = static_cast<int8_t>(p.team);
    memcpy(w.name, p.name, sizeof w.name);
    memcpy(w.weapons, p.weapons, sizeof w.weapons);
    w.join_state = JOIN_IN_GAME;
    game.player_count = slot + 1;
    // `skills` may be null, which seats everyone at normal skill; otherwise it needs an entry for
    // each seat.
    int skill = skills ? skills[slot] : BOT_SKILL_NORMAL;
    if (skill == BOT_MATCH_NEWCOMER) {
      is_newcomer[slot] = true;
      newcomer_reset(newcomers[slot]);
      snprintf(w.name, sizeof w.name, "Newcomer");
      memcpy(w.weapons, profile.Weapons, sizeof w.weapons);
    } else {
      bot_seat(slot, skill, seed);
    }
  }
  if (load_level(level_name) != 0)
    return 1;
  reuse_or_build_map();
  return 0;
}

} // namespace

// Both must be alive, no more than half a view apart on each axis, and have a clear line between
// their middles.
bool worms_meet(const Worm &a, const Worm &b) {
  if (a.health <= 0 || b.health <= 0)
    return false;
  int dx = b.px - a.px, dy = b.py - a.py;
  if (dx < -VIEW_W / 2 || dx > VIEW_W / 2 || dy < -VIEW_H / 2 || dy > VIEW_H / 2)
    return false;
  // As the computer players see each other.
  return bot_line_clear(a.px, a.py + WORM_MIDDLE_ROW, b.px, b.py + WORM_MIDDLE_ROW);
}

// Returns the number of frames run before the two worms first meet, 0 if they do so at the start,
// -1 if they never do within `frames`, and -2 if the level cannot be loaded.
int bot_meeting_frames(const char *level_name, int first_start, int frames, uint32_t variation) {
  int skills[2] = {BOT_SKILL_NORMAL, BOT_SKILL_NORMAL};
  if (seat_and_load(level_name, 2, skills, variation) != 0)
    return -2;
  // Set after the loading, which resets the game state, and before the worms are prepared.
  game.next_start_point = first_start;
  prepare_worms_for_match();
  clear_sound_requests();
  // Claims every log line as handled, so nothing is printed; deaths are not counted here.
  log_set_sink([](const char *) { return true; });
  uint8_t inputs[MAX_PLAYERS] = {};
  int met = -1;
  for (int f = 0; f < frames && met < 0; f++) {
    if (worms_meet(game.worms[0], game.worms[1]))
      met = f;
    else {
      // Inputs are asked for on odd frames only, and the even frame that follows reuses them, so
      // each decision lasts two frames.
      if (game.frame_counter % 2 == 1)
        for (int i = 0; i < 2; i++)
          inputs[i] = static_cast<uint8_t>(seat_input(i));
      world_frame(inputs);
      clear_sound_requests();
      game.frame_counter++;
    }
  }
  log_set_sink(nullptr);
  bots_reset();
  return met;
}

int run_bot_match(const char *level_name, int players, const int *skills, int frames, BotMatchResult &out,
                  uint32_t variation) {
  out = BotMatchResult{};
  // Clamped to 1..MAX_PLAYERS, since the arrays below are sized for that many seats.
  players = players < 1 ? 1 : (players > MAX_PLAYERS ? MAX_PLAYERS : players);
  out.players = players;
  if (seat_and_load(level_name, players, skills, variation) != 0)
    return 1;
  prepare_worms_for_match();
  clear_sound_requests();

  counting = &out;
  log_set_sink(count_log_line);
  int32_t last_x[MAX_PLAYERS], anchor_x[MAX_PLAYERS], anchor_y[MAX_PLAYERS], still[MAX_PLAYERS];
  int32_t box_x[MAX_PLAYERS], box_y[MAX_PLAYERS], boxed[MAX_PLAYERS];
  int32_t last_ammo[MAX_PLAYERS][WEAPON_SLOTS];
  int8_t last_rope[MAX_PLAYERS];
  bool was_alive[MAX_PLAYERS];
  // The baselines are taken after the worms are prepared, so that setting up ammunition and
  // positions does not count as shots or walking.
  for (int i = 0; i < players; i++) {
    const Worm &w = game.worms[i];
    last_x[i] = anchor_x[i] = box_x[i] = w.px;
    anchor_y[i] = box_y[i] = w.py;
    still[i] = boxed[i] = 0;
    memcpy(last_ammo[i], w.ammo, sizeof last_ammo[i]);
    last_rope[i] = w.rope_out;
    was_alive[i] = w.health > 0;
  }
  uint8_t inputs[MAX_PLAYERS] = {};
  for (int f = 0; f < frames; f++) {
    if (game.frame_counter % 2 == 1)
      for (int i = 0; i < players; i++)
        inputs[i] = static_cast<uint8_t>(seat_input(i));
    world_frame(inputs);
    clear_sound_requests();
    for (int i = 0; i < players; i++) {
      const Worm &w = game.worms[i];
      BotMatchStats &s = out.player[i];
      bool alive = w.health > 0;
      for (int k = 0; k < WEAPON_SLOTS; k++) {
        // Only a drop counts: going from 10 to 7 adds 3 shots, while a refill from 0 to 10 adds
        // none and just becomes the new baseline.
        if (w.ammo[k] < last_ammo[i][k])
          s.shots += last_ammo[i][k] - w.ammo[k];
        last_ammo[i][k] = w.ammo[k];
      }
      // Counts the change from no rope to rope, so a rope held out for many frames is one throw.
      if (w.rope_out && !last_rope[i])
        s.rope_throws++;
      last_rope[i] = w.rope_out;
      // Movement counts only between two frames alive. The frame of a death or a return to life
      // takes the other branch, which restarts the anchors, so the jump to a new place is not
      // taken for walking.
      if (alive && was_alive[i]) {
        int32_t dx = w.px - last_x[i];
        s.walked += dx < 0 ? -dx : dx;
        int32_t ax = w.px - anchor_x[i], ay = w.py - anchor_y[i];
        if (ax <= -STILL_PIXELS || ax >= STILL_PIXELS || ay <= -STILL_PIXELS || ay >= STILL_PIXELS) {
          anchor_x[i] = w.px;
          anchor_y[i] = w.py;
          still[i] = 0;
        } else if (++still[i] > s.longest_still) {
          s.longest_still = still[i];
        }
        int32_t bx = w.px - box_x[i], by = w.py - box_y[i];
        if (bx < -BOX_PIXELS / 2 || bx > BOX_PIXELS / 2 || by < -BOX_PIXELS / 2 || by > BOX_PIXELS / 2) {
          box_x[i] = w.px;
          box_y[i] = w.py;
          boxed[i] = 0;
        } else if (++boxed[i] > s.longest_boxed) {
          s.longest_boxed = boxed[i];
        }
      } else {
        anchor_x[i] = box_x[i] = w.px;
        anchor_y[i] = box_y[i] = w.py;
        still[i] = boxed[i] = 0;
      }
      last_x[i] = w.px;
      was_alive[i] = alive;
    }
    game.frame_counter++;
  }
  log_set_sink(nullptr);
  counting = nullptr;
  for (int i = 0; i < players; i++) {
    const BotMatchStats &s = out.player[i];
    out.total.kills += s.kills;
    out.total.deaths += s.deaths;
    out.total.suicides += s.suicides;
    out.total.shots += s.shots;
    out.total.rope_throws += s.rope_throws;
    out.total.walked += s.walked;
    // The longest spells are the worst of any one seat, in frames, not sums like the other totals.
    if (s.longest_still > out.total.longest_still)
      out.total.longest_still = s.longest_still;
    if (s.longest_boxed > out.total.longest_boxed)
      out.total.longest_boxed = s.longest_boxed;
  }
  bots_reset();
  return 0;
}

int run_duels(const char *const *levels, int level_count, int side0, int side1, int matches, int frames,
              DuelResult &out) {
  out = DuelResult{};
  out.matches = matches;
  for (int m = 0; m < matches && level_count > 0; m++) {
    // The sides swap seats every match, so neither keeps the advantage of a slot: side 0 sits in
    // slot 0 in match 0 and in slot 1 in match 1. Results are read back through the same index.
    int first_slot = m % 2; // side 0's slot
    int skills[2];
    skills[first_slot] = side0;
    skills[1 - first_slot] = side1;
    BotMatchResult r;
    // The match number is also the variation, so repeated matches on one level are seeded
    // differently. A level that fails to load ends the whole run, leaving the matches already
    // played in `out`.
    if (run_bot_match(levels[m % level_count], 2, skills, frames, r, static_cast<uint32_t>(m)) != 0)
      return 1;
    const BotMatchStats &a = r.player[first_slot], &b = r.player[1 - first_slot];
    out.kills[0] += a.kills;
    out.kills[1] += b.kills;
    out.suicides[0] += a.suicides;
    out.suicides[1] += b.suicides;
    if (a.kills > b.kills)
      out.won[0]++;
    else if (b.kills > a.kills)
      out.won[1]++;
    else
      out.even++;
  }
  return 0;
}
