// What one computer player's thinking costs at one exchange, on the shipped content: a typical
// moment of an eight-player match of computer players, and the worst: all eight hard (they
// simulate their shots), every pool full, and every one taking a fresh look at the world (a line
// of sight to each of the seven others). The goal is 20 microseconds at worst.
#include "analysis/bot_match.h"
#include "bots/bot.h"
#include "core/headless.h"
#include "core/message_log.h"
#include "record/replay.h"
#include "world/frame.h"
#include "world/game_state.h"
#include "world/sound_requests.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>

namespace {

bool quiet(const char *) { return true; }

bool load_once() {
  static int state = 0;
  if (state == 0) {
    state = 2;
    if (start_allegro_headless() == 0 && chdir(GRUBO_CONTENT_DIR) == 0) {
      char error[RECORDING_ERROR_BYTES];
      if (replay_load_content(error) == 0)
        state = 1;
    }
    log_set_sink(quiet);
  }
  return state == 1;
}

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
  if (!load_once() || !match_at("Cavern", BOT_SKILL_NORMAL, 1201)) {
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
  if (!load_once() || !match_at("SpaceStation", BOT_SKILL_HARD, 1201)) {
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

} // namespace

BENCHMARK_MAIN();
