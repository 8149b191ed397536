// Frame pacing: frames counted over five seconds of waiting for ticks, and the CPU the waits cost.
// Both tick sources run: the dedicated server's own timer, and the players' ticks on the clock.
// With a display (e.g. DISPLAY=:1 under Xvfb) Allegro's X11 driver and its background thread run
// too, as in the game, and the process's CPU includes them.
#include "core/clock.h"
#include "core/frame_timer.h"
#include "core/headless.h"

#include <allegro.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <cstdlib>

namespace {

constexpr int FPS = 40;
constexpr double SECONDS = 5.0; // each of the two cases, so that its smoke run stays short

double now_seconds() { return static_cast<double>(monotonic_ns()) * 1e-9; }

// Of the whole process (with Allegro's own threads) or of the waiting thread alone.
double cpu_seconds(int who) {
  struct rusage u;
  getrusage(who, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

void run_pacing(benchmark::State &state, bool own_timer) {
  for (auto _ : state) {
    if (frame_timer_start(FPS, own_timer) != 0) {
      state.SkipWithError("the frame timer did not start");
      return;
    }
    double start = now_seconds(), cpu_start = cpu_seconds(RUSAGE_SELF), loop_start = cpu_seconds(RUSAGE_THREAD);
    long frames = 0;
    while (now_seconds() - start < SECONDS) {
      wait_for_tick();
      frames++;
    }
    double wall = now_seconds() - start, cpu = cpu_seconds(RUSAGE_SELF) - cpu_start;
    double loop_cpu = cpu_seconds(RUSAGE_THREAD) - loop_start;
    frame_timer_stop();
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["expected"] = FPS * SECONDS;
    state.counters["error_percent"] = 100.0 * (static_cast<double>(frames) - FPS * wall) / (FPS * wall);
    state.counters["process_cpu_percent_of_core"] = 100.0 * cpu / wall;
    state.counters["wait_loop_cpu_percent_of_core"] = 100.0 * loop_cpu / wall;
  }
}

void BM_PacingOwnTimer(benchmark::State &state) { run_pacing(state, true); }
void BM_PacingClock(benchmark::State &state) { run_pacing(state, false); }

} // namespace

BENCHMARK(BM_PacingOwnTimer)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_PacingClock)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char **argv) {
  bool display = getenv("DISPLAY") && *getenv("DISPLAY");
  if (display && install_allegro_as_bytes(SYSTEM_AUTODETECT) == 0)
    install_timer();
  else
    install_allegro_as_bytes(SYSTEM_NONE);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
