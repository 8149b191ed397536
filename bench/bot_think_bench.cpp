// What computer players' thinking costs, on the shipped content. Per computer player at one
// exchange: a typical moment of an eight-player match of computer players, and the worst (all
// eight hard, every pool full, every one taking a fresh look at the world). Per exchange for
// seven together, the world moving between exchanges (not timed): a typical match of normal ones,
// and the worst, hard ones on the level of the longest searches, each put at a start point of its
// own with a fresh mind at every exchange and their one enemy far away (so all seven look round,
// hear of it and start a long search), with a hole cut too. The goal is 0.2 ms an exchange.
#include "bench_content.h"

#include "analysis/bot_match.h"
#include "bots/bot.h"
#include "bots/nav_graph.h"
#include "core/headless.h"
#include "core/message_log.h"
#include "core/settings.h"
#include "record/replay.h"
#include "world/frame.h"
#include "world/game_state.h"
#include "world/material.h"
#include "world/sound_requests.h"
#include "world/specials.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

bool quiet(const char *) { return true; }

// An eight-player match of computer players played for `frames` frames on `level`, left running
// (its minds kept): the moment to think at.
bool match_at(const char *level, int skill, int frames) {
  int skills[MAX_PLAYERS];
  for (int &s : skills)
    s = skill;
  BotMatchResult r;
  if (run_bot_match(level, MAX_PLAYERS, skills, 0, r) != 0)
    return false;
  log_set_sink(quiet); // the match's deaths are not this benchmark's business
  for (int slot = 0; slot < MAX_PLAYERS; slot++)
    bot_seat(slot, skill, 1u + static_cast<uint32_t>(slot));
  uint8_t inputs[MAX_PLAYERS] = {};
  for (int f = 0; f < frames; f++) {
    if (game.frame_counter % 2 == 1)
      for (int i = 0; i < MAX_PLAYERS; i++)
        inputs[i] = static_cast<uint8_t>(bot_think(i));
    world_frame(inputs);
    clear_sound_requests();
    game.frame_counter++;
  }
  return true;
}

void BM_ThinkTypical(benchmark::State &state) {
  if (!bench_load_content() || !match_at("Cavern", BOT_SKILL_NORMAL, 1201)) {
    state.SkipWithError("the shipped content cannot be loaded");
    return;
  }
  int slot = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(bot_think(slot));
    slot = (slot + 1) % MAX_PLAYERS;
  }
}
BENCHMARK(BM_ThinkTypical);

void BM_ThinkWorst(benchmark::State &state) {
  if (!bench_load_content() || !match_at("SpaceStation", BOT_SKILL_HARD, 1201)) {
    state.SkipWithError("the shipped content cannot be loaded");
    return;
  }
  // Every pool full (they do not read the pools, which this shows).
  for (WeaponObject &o : game.weapon_objects)
    o.alive = 1;
  for (Particle &p : game.particles)
    p.alive = 1;
  for (SpecialObject &s : game.special_objects)
    s.alive = 1;
  int slot = 0;
  for (auto _ : state) {
    // A fresh look at the world every time: the mind is seated anew.
    bot_seat(slot, BOT_SKILL_HARD, 7u + static_cast<uint32_t>(slot));
    benchmark::DoNotOptimize(bot_think(slot));
    slot = (slot + 1) % MAX_PLAYERS;
  }
}
BENCHMARK(BM_ThinkWorst);

// A worm standing still on the ground below start point `at`.
void stand_at(Worm &w, int at) {
  const StartPoint &p = ::level.start_points[at % ::level.start_point_count];
  int node = nav_node_for(p.x, p.y);
  int px = node >= 0 ? nav_node(node).x : p.x, py = node >= 0 ? nav_node(node).y : p.y;
  w.x = w.prev_x = px * 1000;
  w.y = w.prev_y = py * 1000;
  w.px = px;
  w.py = py;
  w.vx = w.vy = 0;
  w.standing = 1;
  w.airborne = 0;
  w.health = 100;
  w.rope_out = 0;
}

// The start point with the largest distance to its nearest other one.
int far_start_point() {
  int best = 0;
  int64_t best_d = -1;
  for (int a = 0; a < ::level.start_point_count; a++) {
    int64_t nearest = INT64_MAX;
    for (int b = 0; b < ::level.start_point_count; b++) {
      if (a == b)
        continue;
      int64_t dx = ::level.start_points[a].x - ::level.start_points[b].x;
      int64_t dy = ::level.start_points[a].y - ::level.start_points[b].y;
      nearest = std::min(nearest, dx * dx + dy * dy);
    }
    if (nearest > best_d) {
      best_d = nearest;
      best = a;
    }
  }
  return best;
}

// One exchange of seven computer players (slots 1 to 7; slot 0 is left empty, as a person's seat
// would be) after 600 frames of their match: timed, their thinking and the map's upkeep; not
// timed, the two frames of the world until the next exchange.
void exchange_of_seven(benchmark::State &state, const char *level, int skill, bool replan_each) {
  int skills[MAX_PLAYERS];
  for (int &s : skills)
    s = skill;
  BotMatchResult r;
  if (!bench_load_content() || run_bot_match(level, MAX_PLAYERS, skills, 0, r) != 0) {
    state.SkipWithError("the shipped content cannot be loaded");
    return;
  }
  log_set_sink(quiet);
  for (int slot = 1; slot < MAX_PLAYERS; slot++)
    bot_seat(slot, skill, 1u + static_cast<uint32_t>(slot));
  game.worms[0].health = 0; // out of the fight
  uint8_t inputs[MAX_PLAYERS] = {};
  auto frames = [&](int n) {
    for (int f = 0; f < n; f++) {
      world_frame(inputs);
      clear_sound_requests();
      game.frame_counter++;
    }
  };
  for (int f = 0; f < 600; f += 2) {
    if (game.frame_counter % 2 == 0)
      frames(1);
    for (int i = 1; i < MAX_PLAYERS; i++)
      inputs[i] = static_cast<uint8_t>(bot_think(i));
    frames(2);
  }
  int hole = 0;
  for (auto _ : state) {
    if (replan_each) {
      state.PauseTiming();
      // The seven are one team, put at start points of their own with fresh minds; the one enemy
      // stands at the start point farthest from them: every one of them hears of it and starts
      // a search for the long way there, taking its whole share of the search.
      settings.Teamplay = 1;
      int far = far_start_point();
      for (int slot = 0; slot < MAX_PLAYERS; slot++) {
        int at = slot == 0 ? far : (far + 1 + slot + hole) % ::level.start_point_count;
        stand_at(game.worms[slot], at);
        game.worms[slot].team = static_cast<int8_t>(slot == 0 ? 2 : 1);
        if (slot > 0)
          bot_seat(slot, skill, 7u + static_cast<uint32_t>(slot + hole));
      }
      const StartPoint &p = ::level.start_points[hole++ % ::level.start_point_count];
      for (int y = p.y + 6; y < p.y + 22; y++)
        for (int x = p.x - 8; x < p.x + 8; x++)
          if (material_at(x, y) & MAT_DIGGABLE)
            set_image_pixel(::level.material, x, y, 0);
      spawn_special_object(-1, p.x, p.y + 14, 0, -1); // for the watch to see
      state.ResumeTiming();
    }
    for (int i = 1; i < MAX_PLAYERS; i++)
      inputs[i] = static_cast<uint8_t>(bot_think(i));
    state.PauseTiming();
    frames(2);
    state.ResumeTiming();
  }
}

void BM_ExchangeOfSevenTypical(benchmark::State &state) { exchange_of_seven(state, "Cavern", BOT_SKILL_NORMAL, false); }
BENCHMARK(BM_ExchangeOfSevenTypical)->Unit(benchmark::kMicrosecond);

void BM_ExchangeOfSevenWorst(benchmark::State &state) { exchange_of_seven(state, "FrozenMine", BOT_SKILL_HARD, true); }
BENCHMARK(BM_ExchangeOfSevenWorst)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
