// The computer players' map on the shipped levels: building it at a match's start, bringing it up
// to date after a hole (the part done at once, and the moves found again afterwards, which the
// exchanges spread), and a search for the quickest way between the two start points farthest
// apart.
#include "bench_content.h"

#include "bots/bot.h"
#include "bots/nav_graph.h"
#include "bots/path_search.h"
#include "content/level.h"
#include "core/headless.h"
#include "core/message_log.h"
#include "record/replay.h"
#include "world/game_state.h"
#include "world/material.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <vector>

namespace {

const char *const LEVELS[] = {"Cavern", "Default", "DesertRuin", "FrozenMine", "Pit", "SpaceStation"};

bool level_at(int index) {
  if (!bench_load_content())
    return false;
  bots_reset();
  return load_level(LEVELS[index]) == 0;
}

void BM_BuildMap(benchmark::State &state) {
  if (!level_at(static_cast<int>(state.range(0)))) {
    state.SkipWithError("the shipped content cannot be loaded");
    return;
  }
  state.SetLabel(LEVELS[state.range(0)]);
  for (auto _ : state)
    nav_build();
}
BENCHMARK(BM_BuildMap)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// A worm-sized hole (the stamp's whole square) cut into the ground under a start point: first
// what the map does at once (its places and dig spots there found again, the nearby places
// queued), then the queued places' moves found again. Between two holes the ground is put back
// as it was (not timed); a fixed count of holes, since the untimed part outweighs the timed one.
struct Hole {
  int x0, y0, x1, y1;
  std::vector<int32_t> kept;
};

Hole hole_under(int s) {
  const StartPoint &p = level.start_points[s % level.start_point_count];
  Hole h{p.x - 8, p.y + 6, p.x + 7, p.y + 21, {}};
  for (int y = h.y0; y <= h.y1; y++)
    for (int x = h.x0; x <= h.x1; x++)
      h.kept.push_back(material_at(x, y));
  return h;
}

void cut(const Hole &h) {
  for (int y = h.y0; y <= h.y1; y++)
    for (int x = h.x0; x <= h.x1; x++)
      if (material_at(x, y) & MAT_DIGGABLE)
        set_image_pixel(level.material, x, y, 0);
  nav_level_changed(h.x0, h.y0, h.x1, h.y1);
}

void put_back(const Hole &h) {
  size_t i = 0;
  for (int y = h.y0; y <= h.y1; y++)
    for (int x = h.x0; x <= h.x1; x++)
      set_image_pixel(level.material, x, y, h.kept[i++]);
  nav_level_changed(h.x0, h.y0, h.x1, h.y1);
  nav_catch_up(1 << 30);
}

void hole_benchmark(benchmark::State &state, bool catch_up_timed) {
  if (!level_at(static_cast<int>(state.range(0)))) {
    state.SkipWithError("the shipped content cannot be loaded");
    return;
  }
  state.SetLabel(LEVELS[state.range(0)]);
  nav_build();
  std::vector<Hole> holes;
  for (int s = 0; s < level.start_point_count; s++)
    holes.push_back(hole_under(s));
  size_t n = 0;
  int64_t queued = 0;
  for (auto _ : state) {
    const Hole &h = holes[n++ % holes.size()];
    if (catch_up_timed)
      state.PauseTiming();
    cut(h);
    queued += static_cast<int64_t>(nav.pending.size());
    if (catch_up_timed)
      state.ResumeTiming();
    else
      state.PauseTiming();
    nav_catch_up(1 << 30);
    if (catch_up_timed)
      state.PauseTiming();
    put_back(h);
    state.ResumeTiming();
  }
  state.counters["queued"] = benchmark::Counter(static_cast<double>(queued), benchmark::Counter::kAvgIterations);
}

void BM_HoleAtOnce(benchmark::State &state) { hole_benchmark(state, false); }
BENCHMARK(BM_HoleAtOnce)->DenseRange(0, 5)->Iterations(60)->Unit(benchmark::kMicrosecond);

void BM_HoleCatchUp(benchmark::State &state) { hole_benchmark(state, true); }
BENCHMARK(BM_HoleCatchUp)->DenseRange(0, 5)->Iterations(60)->Unit(benchmark::kMicrosecond);

// The way between the two start points farthest apart, in one go; the nodes it takes are shown.
void BM_SearchFarthestPair(benchmark::State &state) {
  if (!level_at(static_cast<int>(state.range(0)))) {
    state.SkipWithError("the shipped content cannot be loaded");
    return;
  }
  state.SetLabel(LEVELS[state.range(0)]);
  nav_build();
  int from = -1, to = -1;
  int64_t best = -1;
  for (int a = 0; a < level.start_point_count; a++)
    for (int b = 0; b < level.start_point_count; b++) {
      const StartPoint &p = level.start_points[a], &q = level.start_points[b];
      int64_t d = int64_t{p.x - q.x} * (p.x - q.x) + int64_t{p.y - q.y} * (p.y - q.y);
      int na = nav_node_for(p.x, p.y), nb = nav_node_for(q.x, q.y);
      if (d > best && na >= 0 && nb >= 0) {
        best = d;
        from = na;
        to = nb;
      }
    }
  PathSearch s;
  int64_t nodes = 0;
  Path way;
  for (auto _ : state) {
    search_begin(s, from, to, SearchCosts{});
    while (s.state == SEARCH_RUNNING)
      nodes += search_run(s, 1 << 20);
    search_path(s, way);
  }
  state.counters["nodes"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kAvgIterations);
  state.counters["way s"] = way.frames / 40.0;
}
BENCHMARK(BM_SearchFarthestPair)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
