// Drawing one play frame from the shipped content: the view, the zoom window, all three pools
// full, eight worms with ropes and laser dots, the heads-up display; against the 25 ms frame
// budget at 40 frames per second (target: at most 1 ms), and against R in the same run.
#include "app/program_state.h"
#include "content/content_load.h"
#include "content/images.h"
#include "content/level.h"
#include "content/object_defs.h"
#include "content/special_defs.h"
#include "content/weapon_defs.h"
#include "core/config.h"
#include "core/headless.h"
#include "render/compose.h"
#include "render/hud.h"
#include "render/world_view.h"
#include "screen/buffers.h"
#include "world/game_state.h"
#include "world/laser_trace.h"
#include "world/view_state.h"

#include <allegro.h>
#include <benchmark/benchmark.h>
#include <loadpng.h>
#include <unistd.h>

#include "stretch_blit_reference.h"

#include <chrono>
#include <cstdio>

namespace {

// A fixed sequence of numbers, so every run draws the same scene.
uint32_t scene_seed = 1;
int next_number(int bound) {
  scene_seed = scene_seed * 1664525u + 1013904223u;
  return static_cast<int>((scene_seed >> 8) % static_cast<uint32_t>(bound));
}

bool load_shipped_game() {
  if (chdir(GRUBO_CONTENT_DIR) != 0)
    return false;
  reset_program_state();
  images_set_directory(GRUBO_CONTENT_DIR);
  config_set_main(SETTINGS_FILE);
  load_content();
  if (load_worm_image() || load_crosshair_image() || load_weapons_image() || load_special_image() ||
      load_fire_frames() || load_font_image() || load_sniper_image())
    return false;
  return create_screen_buffers() == 0 && load_level("Default") == 0;
}

// Objects anywhere in the level, or only inside the view (every one of them then drawn).
void fill_scene(bool all_in_view) {
  scene_seed = 1;
  game.frame_counter = 1000;
  game.player_count = MAX_PLAYERS;
  view.local_slot = 0;
  const int cam_x = 160, cam_y = 120;
  auto place_x = [&]() { return all_in_view ? cam_x + next_number(320) : next_number(level.Width); };
  auto place_y = [&]() { return all_in_view ? cam_y + next_number(150) : next_number(level.Height); };
  for (int s = 0; s < MAX_PLAYERS; s++) {
    Worm &w = game.worms[s];
    snprintf(w.name, sizeof w.name, "Player %d", s);
    w.join_state = JOIN_IN_GAME;
    w.health = 60 + 5 * s;
    w.lives = 10;
    w.kills = s;
    w.team = static_cast<int8_t>(s % 4);
    w.px = cam_x + 20 + 38 * s;
    w.py = cam_y + 30 + 10 * (s % 4);
    w.aim = static_cast<int8_t>(4 * s);
    w.facing = static_cast<int8_t>(s % 2);
    w.walk_frame = static_cast<int8_t>(s % 3);
    w.fire_cone_until = game.frame_counter + 1;
    w.rope_out = 1;
    w.hook_px = w.px + 40 - 10 * s;
    w.hook_py = cam_y + 2;
    w.current_slot = 0;
    w.weapons[0] = 4; // a coloured laser sight with its zoom window
    w.ammo[0] = 3;
    // A laser of a few hundred lit dots from the worm.
    LaserTrace &t = laser_traces[s];
    t.color = 0xFF2020;
    t.camera_x = cam_x;
    t.camera_y = cam_y;
    t.dot_count = 0;
    for (int i = 0; i < 600; i++)
      if (next_number(10) < 4)
        t.dots[t.dot_count++] = LaserDot{w.px + (s % 2 ? -i : i), w.py + 4 + i / 4};
  }
  view.worms[0].camera_x = cam_x;
  view.worms[0].camera_y = cam_y;
  view.worms[0].zoom_x = cam_x + 100;
  view.worms[0].zoom_y = cam_y + 50;
  for (int i = 0; i < MAX_WEAPON_OBJECTS; i++) {
    WeaponObject &o = game.weapon_objects[i];
    o.alive = 1;
    o.def = static_cast<int16_t>(i % weapon_count);
    o.px = place_x();
    o.py = place_y();
    o.frame_px = o.px - 6;
    o.frame_py = o.py - 2;
    o.vx = i % 2 ? 300 : -300;
    o.anim = i;
  }
  for (int i = 0; i < MAX_PARTICLES; i++) {
    Particle &p = game.particles[i];
    p.alive = 1;
    p.def = static_cast<int16_t>(i % object_count);
    p.anim = i % 3 == 0 ? 0x805020 : i;
    p.px = place_x();
    p.py = place_y();
    p.vx = i % 2 ? 100 : -100;
    p.born_at = game.frame_counter - i % 100;
  }
  for (int i = 0; i < MAX_SPECIAL_OBJECTS; i++) {
    SpecialObject &e = game.special_objects[i];
    e.alive = 1;
    e.def = static_cast<int16_t>(i % special_count);
    e.px = place_x();
    e.py = place_y();
    e.born_at = game.frame_counter - i % 20;
  }
  view.flash_until = game.frame_counter + 5; // a fading flash: a translucent fill of the view
}

void draw_frame() {
  clear_bitmap(zoom_buffer);
  draw_world_view();
  compose_frame();
  draw_hud(true); // with the scoreboard
}

void BM_DrawFrame(benchmark::State &state) {
  if (!load_shipped_game()) {
    state.SkipWithError("the shipped content did not load");
    return;
  }
  fill_scene(state.range(0) != 0);
  StretchBlitReference r_unit;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    draw_frame();
    benchmark::DoNotOptimize(back_buffer->line[0][0]);
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(t);
    r_unit.add(t);
  }
  r_unit.report(state);
  reset_program_state();
}
BENCHMARK(BM_DrawFrame)->ArgName("all_in_view")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
