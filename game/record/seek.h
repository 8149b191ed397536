// Running a recording with seeking: its frames one by one, a snapshot of the world every 10 s of
// match (world_snapshot), and the frames in which a worm died, so that the view can jump back and
// forward by time or to the previous and next kill.
//
// A seek never changes what the world computes: a seek back restores the last snapshot at or
// before the target and runs the recording's own frames from there, so every frame, run once or
// again, is the frame a straight replay runs. The recording may grow while it is watched (a live
// match); the end is then wherever its exchanges end.
#pragma once

#include "record/recording.h"
#include "record/replay.h"
#include "record/world_snapshot.h"

#include <cstdint>
#include <vector>

constexpr int SNAPSHOT_SECONDS = 10;
// A jump to a kill lands this long before it, so that the fight is seen.
constexpr int KILL_LEAD_SECONDS = 2;
// Within this long after a kill's landing point, "previous" goes to the kill before it.
constexpr int KILL_AGAIN_SECONDS = 1;

struct Seeker {
  const Recording *recording = nullptr;
  ReplayCursor cursor{};
  WorldHistory history;
  int32_t fps = 40;            // frames a second of match
  int32_t interval = 0;        // frames between snapshots; doubles each time the history is thinned
  int32_t frontier = 0;        // the furthest frame reached: every death before it is known
  std::vector<int32_t> deaths; // frames in which some worm died, ascending
  // Called after each frame's world update, before frame_counter advances; `shown` is false for
  // the frames a seek runs undrawn. Null: nothing.
  void (*after_frame)(bool shown) = nullptr;
};

// The recording's match start (replay_start_match) and the first snapshot. `fps` is the frame
// rate the match was played at. Result 0, or 1 with the reason in `error`.
int seeker_begin(Seeker &s, const Recording &r, int fps, char error[RECORDING_ERROR_BYTES],
                 int64_t history_bytes = HISTORY_BYTES_DEFAULT);
void seeker_end(Seeker &s);

// The frame after the last one the recording holds: where watching ends (or waits, live).
int32_t seeker_end_frame(const Seeker &s);
// Runs one frame at frame_counter and advances it. false, running nothing, at the end.
bool seeker_step(Seeker &s, bool shown);
// Goes to frame `target` (kept within 0 and the end): from the nearest snapshot at or before it
// when that is nearer than where the world stands, then frame by frame, undrawn. Result: the
// frame it stands at.
int32_t seeker_seek(Seeker &s, int32_t target);
// Jumps to the previous (`direction` -1) or next (1) kill, KILL_LEAD_SECONDS before it; the next
// one may lie beyond the frontier, and the frames up to it are then run to find it. false when
// there is none (the world stays where it was).
bool seeker_seek_kill(Seeker &s, int direction);
// Where a jump to the kill before or after `at` lands, among the deaths known; -1 for none.
int32_t seeker_kill_target(const Seeker &s, int32_t at, int direction);
