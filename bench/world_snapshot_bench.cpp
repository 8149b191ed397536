// Snapshots of the world, what watching live's seeking (and later prediction) pays: taking one
// after a frame of battle with the level's changes logged, and restoring one a frame back (each
// against Allegro's stretch_blit of the 320x200 frame to 640x400 in the same iteration: the ratio
// is the figure, targets 0.5 and 1); then the catch-up of a 20-minute recording of eight worms
// and seeks anywhere in it.
#include "bench_content.h"

#include "content/level.h"
#include "core/headless.h"
#include "core/message_log.h"
#include "record/replay.h"
#include "record/seek.h"
#include "record/world_snapshot.h"
#include "world/game_state.h"
#include "world/level_changes.h"
#include "world/sound_requests.h"

#include "../tests/support/battle_script.h"

#include <allegro.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double micros_since(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// R: Allegro's stretch_blit of a 320x200 frame (the level's background) to 640x400.
struct StretchBlit {
  BITMAP *frame = nullptr, *doubled = nullptr;
  void begin() {
    frame = create_bitmap_ex(32, 320, 200);
    doubled = create_bitmap_ex(32, 640, 400);
    blit(level.background, frame, 150, 200, 0, 0, 320, 200);
  }
  double once() {
    auto t = Clock::now();
    stretch_blit(frame, doubled, 0, 0, 320, 200, 0, 0, 640, 400);
    benchmark::DoNotOptimize(doubled->line[0][0]);
    return micros_since(t);
  }
  void end() {
    destroy_bitmap(frame);
    destroy_bitmap(doubled);
  }
};

// A battle of eight on the Default level, under way: `fire_quarters` of four control patterns
// hold Fire (1 a typical battle, 3 a heavy one that fills the pools and digs).
struct Battle {
  Recording r;
  ReplayCursor cursor;
  bool start(int fire_quarters) {
    r = battle_recording("Default", 8, 60000, 4242, fire_quarters);
    char error[RECORDING_ERROR_BYTES];
    if (replay_start_match(r, cursor, error) != 0)
      return false;
    for (int i = 0; i < 400; i++)
      frame();
    return true;
  }
  void frame() {
    replay_frame(r, cursor);
    clear_sound_requests();
    game.frame_counter++;
  }
};

void report(benchmark::State &state, const std::vector<double> &op, const std::vector<double> &r, double tiles) {
  double o = median(op), d = median(r);
  state.counters["op_us"] = o;
  state.counters["stretch_blit_us"] = d;
  state.counters["vs_stretch_blit"] = d > 0 ? o / d : 0;
  state.counters["tiles"] = tiles;
}

// Taking a snapshot after each frame of battle: the state record and the tiles that frame changed.
void BM_SnapshotTake(benchmark::State &state) {
  Battle b;
  WorldHistory h;
  StretchBlit r;
  if (!b.start(static_cast<int>(state.range(0))) || history_begin(h, b.cursor, 64LL << 20) != 0) {
    state.SkipWithError("no match");
    return;
  }
  r.begin();
  std::vector<double> take_us, blit_us;
  double tiles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    b.frame();
    tiles += static_cast<double>(level_changes.changed.size());
    state.ResumeTiming();
    auto t = Clock::now();
    history_take(h, b.cursor);
    take_us.push_back(micros_since(t));
    blit_us.push_back(r.once());
    state.PauseTiming();
    history_thin(h);
    state.ResumeTiming();
  }
  report(state, take_us, blit_us, tiles / static_cast<double>(take_us.size()));
  state.counters["state_KB"] = static_cast<double>(sizeof(GameState)) / 1024;
  r.end();
  history_end(h);
}
BENCHMARK(BM_SnapshotTake)->ArgName("fire_quarters")->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

// Restoring the snapshot of the frame before: the state record and the tiles one frame changed.
// With the argument 400, the snapshot of 10 s before, as a seek back restores it.
void BM_SnapshotRestore(benchmark::State &state) {
  Battle b;
  WorldHistory h;
  StretchBlit r;
  const int back = static_cast<int>(state.range(1));
  if (!b.start(static_cast<int>(state.range(0))) || history_begin(h, b.cursor, 64LL << 20) != 0) {
    state.SkipWithError("no match");
    return;
  }
  r.begin();
  std::vector<double> restore_us, blit_us;
  double tiles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < back; i++)
      b.frame();
    history_take(h, b.cursor);
    int k = static_cast<int>(h.snapshots.size()) - 1;
    for (int i = 0; i < back; i++)
      b.frame();
    tiles += static_cast<double>(level_changes.changed.size());
    state.ResumeTiming();
    auto t = Clock::now();
    history_restore(h, k, b.cursor);
    restore_us.push_back(micros_since(t));
    blit_us.push_back(r.once());
    state.PauseTiming();
    history_thin(h);
    state.ResumeTiming();
  }
  report(state, restore_us, blit_us, tiles / static_cast<double>(restore_us.size()));
  r.end();
  history_end(h);
}
BENCHMARK(BM_SnapshotRestore)
    ->ArgNames({"fire_quarters", "frames_back"})
    ->ArgsProduct({{1, 3}, {1, 400}})
    ->Unit(benchmark::kMicrosecond);

// The 20-minute recording of eight worms in a heavy battle: 24,000 exchanges, 48,001 frames.
const Recording &twenty_minutes() {
  static Recording r = battle_recording("Default", 8, 24000, 2929, 3);
  return r;
}

// Catching up: the whole match run undrawn as a watcher who joins at its end runs it, with a
// snapshot every 10 s. Counters: world frames a second, the seconds the 20 minutes take, and the
// history's memory at the end.
void BM_CatchUpTwentyMinutes(benchmark::State &state) {
  const Recording &r = twenty_minutes();
  Seeker s;
  char error[RECORDING_ERROR_BYTES];
  double seconds = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (seeker_begin(s, r, 40, error) != 0) {
      state.SkipWithError(error);
      return;
    }
    s.after_frame = [](bool) { clear_sound_requests(); };
    state.ResumeTiming();
    auto t = Clock::now();
    while (seeker_step(s, false))
      frames++;
    seconds += micros_since(t) / 1e6;
  }
  state.counters["frames/s"] = seconds > 0 ? static_cast<double>(frames) / seconds : 0;
  state.counters["seconds"] = seconds / static_cast<double>(state.iterations());
  state.counters["history_MB"] = static_cast<double>(history_bytes(s.history)) / (1 << 20);
  state.counters["snapshots"] = static_cast<double>(s.history.snapshots.size());
  seeker_end(s);
}
BENCHMARK(BM_CatchUpTwentyMinutes)->Unit(benchmark::kMillisecond)->Iterations(1);

// Seeks in the same match once it has been run: to targets anywhere in it (a fixed random
// sequence), 30 s and 5 s back from where it stands, and to the previous kill. Counters: the
// median and the longest of each, in milliseconds.
void BM_SeekTwentyMinutes(benchmark::State &state) {
  const Recording &r = twenty_minutes();
  static Seeker s;
  char error[RECORDING_ERROR_BYTES];
  if (seeker_begin(s, r, 40, error) != 0) {
    state.SkipWithError(error);
    return;
  }
  s.after_frame = [](bool) { clear_sound_requests(); };
  while (seeker_step(s, false)) {
  }
  const int32_t end = seeker_end_frame(s);
  std::vector<double> anywhere, back30, back5, kill;
  uint32_t seed = 12345;
  for (auto _ : state) {
    seed = seed * 1664525u + 1013904223u;
    auto t = Clock::now();
    seeker_seek(s, static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(end)));
    anywhere.push_back(micros_since(t) / 1000);
    t = Clock::now();
    seeker_seek(s, game.frame_counter - 30 * 40);
    back30.push_back(micros_since(t) / 1000);
    t = Clock::now();
    seeker_seek(s, game.frame_counter - 5 * 40);
    back5.push_back(micros_since(t) / 1000);
    t = Clock::now();
    seeker_seek_kill(s, -1);
    kill.push_back(micros_since(t) / 1000);
  }
  auto put = [&](const char *name, const std::vector<double> &v) {
    state.counters[std::string(name) + "_ms"] = median(v);
    state.counters[std::string(name) + "_max_ms"] = v.empty() ? 0 : *std::max_element(v.begin(), v.end());
  };
  put("anywhere", anywhere);
  put("back30s", back30);
  put("back5s", back5);
  put("prev_kill", kill);
  seeker_end(s);
}
BENCHMARK(BM_SeekTwentyMinutes)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (!bench_load_content())
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
