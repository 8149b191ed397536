// Seeking in a recording through snapshots of the world.
#include "record/seek.h"

#include "world/game_state.h"

#include <algorithm>
#include <cstdio>

namespace {

// The seated worms alive (`alive` true) or dead, one bit a slot. A worm whose player left is
// neither: leaving is no death.
uint8_t worms_that_are(bool alive) {
  uint8_t found = 0;
  for (int i = 0; i < MAX_PLAYERS; i++)
    if (game.worms[i].join_state != JOIN_EMPTY && (game.worms[i].health > 0) == alive)
      found = static_cast<uint8_t>(found | (1 << i));
  return found;
}

// After frame_counter advanced: the snapshot whose frame it is, passed or taken.
void keep_snapshots(Seeker &s) {
  WorldHistory &h = s.history;
  int next = h.base + 1;
  if (next < static_cast<int>(h.snapshots.size())) {
    if (h.snapshots[static_cast<size_t>(next)].frame == game.frame_counter)
      history_pass(h, next);
    return;
  }
  if (game.frame_counter - h.snapshots.back().frame < s.interval)
    return;
  history_take(h, s.cursor);
  if (history_thin(h) > 0)
    s.interval *= 2;
}

} // namespace

int seeker_begin(Seeker &s, const Recording &r, int fps, char error[RECORDING_ERROR_BYTES], int64_t history_bytes) {
  seeker_end(s);
  s.recording = &r;
  s.fps = fps > 0 ? fps : 40;
  s.interval = SNAPSHOT_SECONDS * s.fps;
  if (replay_start_match(r, s.cursor, error) != 0)
    return 1;
  s.frontier = game.frame_counter;
  if (history_begin(s.history, s.cursor, history_bytes) != 0) {
    snprintf(error, RECORDING_ERROR_BYTES, "the level's images cannot be kept for seeking");
    return 1;
  }
  return 0;
}

void seeker_end(Seeker &s) {
  history_end(s.history);
  s.deaths.clear();
  s.frontier = 0;
  s.recording = nullptr;
}

int32_t seeker_end_frame(const Seeker &s) { return s.recording ? 2 * recording_exchange_count(*s.recording) + 1 : 0; }

bool seeker_step(Seeker &s, bool shown) {
  if (!s.recording || s.history.base < 0)
    return false;
  uint8_t alive_before = worms_that_are(true);
  if (!replay_frame(*s.recording, s.cursor))
    return false;
  if (game.frame_counter >= s.frontier) {
    // A frame run for the first time: its deaths are news.
    if (alive_before & worms_that_are(false))
      s.deaths.push_back(game.frame_counter);
  }
  if (s.after_frame)
    s.after_frame(shown);
  game.frame_counter++;
  s.frontier = std::max(s.frontier, game.frame_counter);
  keep_snapshots(s);
  return true;
}

int32_t seeker_seek(Seeker &s, int32_t target) {
  if (!s.recording || s.history.base < 0)
    return game.frame_counter;
  target = std::clamp(target, 0, seeker_end_frame(s));
  int k = history_at_or_before(s.history, target);
  int32_t from = s.history.snapshots[static_cast<size_t>(k)].frame;
  if (target < game.frame_counter || from > game.frame_counter)
    history_restore(s.history, k, s.cursor);
  while (game.frame_counter < target && seeker_step(s, false)) {
  }
  return game.frame_counter;
}

int32_t seeker_kill_target(const Seeker &s, int32_t at, int direction) {
  int32_t lead = KILL_LEAD_SECONDS * s.fps;
  if (direction > 0) {
    for (int32_t d : s.deaths)
      if (d - lead > at)
        return d - lead;
    return -1;
  }
  int32_t again = KILL_AGAIN_SECONDS * s.fps;
  for (auto d = s.deaths.rbegin(); d != s.deaths.rend(); ++d)
    if (*d - lead < at - again)
      return std::max(0, *d - lead);
  return -1;
}

bool seeker_seek_kill(Seeker &s, int direction) {
  int32_t from = game.frame_counter;
  int32_t target = seeker_kill_target(s, from, direction);
  if (target < 0 && direction > 0) {
    // Not known yet: run on from the furthest frame reached, undrawn, until one is.
    seeker_seek(s, s.frontier);
    while (target < 0 && seeker_step(s, false))
      target = seeker_kill_target(s, from, direction);
  }
  seeker_seek(s, target < 0 ? from : target);
  return target >= 0;
}
