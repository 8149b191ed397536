// Watching a recording at 8 times the speed: each tick of the game's 40 a second runs eight
// world frames of a long battle (eight worms, heavy weapons) and draws one. Playback keeps up
// while a tick takes less than the 25 ms between ticks; the "frames/s" counter is the world
// frames simulated per second of it.
#include "app/playback.h"
#include "app/program_state.h"
#include "battle_script.h"
#include "content/content_load.h"
#include "content/images.h"
#include "core/config.h"
#include "core/headless.h"
#include "core/message_log.h"
#include "core/settings.h"
#include "record/recording.h"
#include "screen/buffers.h"
#include "world/game_state.h"

#include <allegro.h>
#include <benchmark/benchmark.h>
#include <loadpng.h>
#include <unistd.h>

namespace {

bool load_shipped_game() {
  if (chdir(GRUBO_CONTENT_DIR) != 0)
    return false;
  reset_program_state();
  log_set_sink([](const char *) { return true; }); // the kills are not the figures
  images_set_directory(GRUBO_CONTENT_DIR);
  config_set_main(SETTINGS_FILE);
  read_early_settings();
  read_late_settings(false);
  load_content();
  if (load_worm_image() || load_crosshair_image() || load_weapons_image() || load_special_image() ||
      load_fire_frames() || load_hole_stamps() || load_font_image() || load_sniper_image())
    return false;
  return create_screen_buffers() == 0;
}

void BM_PlaybackAtEightTimes(benchmark::State &state) {
  if (!load_shipped_game()) {
    state.SkipWithError("the shipped content did not load");
    return;
  }
  // 20,001 frames: the long match of the lock-step tests.
  static Recording battle = battle_recording("Default", 8, 10000, 77);
  char error[RECORDING_ERROR_BYTES];
  if (playback_begin(battle, error) != 0) {
    state.SkipWithError(error);
    return;
  }
  Playback p;
  p.speed = PLAYBACK_FASTEST;
  const PlaybackKeys none = {false, false, false, false, false, false, -1};
  int64_t frames = 0;
  for (auto _ : state) {
    int before = game.frame_counter;
    if (p.ended) {
      state.PauseTiming();
      playback_begin(battle, error);
      p.ended = false;
      before = game.frame_counter;
      state.ResumeTiming();
    }
    playback_tick(p, none, false, error);
    frames += game.frame_counter - before;
    benchmark::DoNotOptimize(back_buffer->line[0][0]);
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  reset_program_state();
}
BENCHMARK(BM_PlaybackAtEightTimes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  if (install_allegro_as_bytes(SYSTEM_NONE) != 0)
    return 1;
  // Without a graphics mode 32-bit pixels are laid out 0x00BBGGRR; the game's are 0x00RRGGBB.
  _rgb_r_shift_32 = 16;
  _rgb_g_shift_32 = 8;
  _rgb_b_shift_32 = 0;
  set_color_depth(32);
  set_color_conversion(COLORCONV_TOTAL);
  register_png_file_type(); // the sniper overlay is a PNG with alpha
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
