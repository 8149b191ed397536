// Presentation costs on a game frame: both scalers against Allegro's pixel doubling, the 16-to-32-bit
// copy, the whole scaled path, and the whole present at each window scale.
#include "content/images.h"
#include "core/headless.h"
#include "core/settings.h"
#include "render/text.h"
#include "screen/buffers.h"
#include "screen/present.h"
#include "screen/scalers.h"

#include <allegro.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

const char *const FRAME_FILE = GRUBO_BENCH_DIR "/frames/game_frame.bmp";

// A play frame built from the shipped content the way the play view lays it out: the Default
// level's background with its level image masked over it, worms in their team colours with a
// crosshair, and the message log strip in the game's font.
BITMAP *compose_game_frame() {
  const char *dir = GRUBO_CONTENT_DIR;
  char path[512];
  auto load = [&](const char *relative) {
    snprintf(path, sizeof path, "%s/%s", dir, relative);
    return load_bitmap(path, nullptr);
  };
  BITMAP *back = load("lev/Default/back.bmp"), *ground = load("lev/Default/level.bmp");
  BITMAP *worms = load("data/worm.bmp"), *cross = load("data/crosshair.bmp");
  font_image = load("data/font.bmp");
  if (!back || !ground || !worms || !cross || !font_image)
    return nullptr;
  BITMAP *frame = create_bitmap(FRAME_W, FRAME_H);
  clear_bitmap(frame);
  const int camera_x = 150, camera_y = 200;
  blit(back, frame, camera_x, camera_y, 0, 0, VIEW_W, VIEW_H);
  masked_blit(ground, frame, camera_x, camera_y, 0, 0, VIEW_W, VIEW_H);
  const int spots[4][3] = {{40, 28, 0}, {120, 60, 3}, {205, 40, 7}, {270, 80, 12}}; // x, y, team
  for (const auto &w : spots)
    masked_blit(worms, frame, 16 * 13, 16 * w[2], w[0] - 8, w[1], 16, 16);
  masked_blit(cross, frame, 0, 0, spots[0][0] + 14, spots[0][1] + 3, 7, 7);
  static const char *const lines[] = {"Loaded 33 weapons...",
                                      "Loaded 17 objects...",
                                      "Loaded 34 sounds...",
                                      "Game spawned...",
                                      "Red was killed by Blue's Rocket Tube.",
                                      "Blue: nice"};
  for (int i = 0; i < 6; i++)
    draw_text(frame, lines[i], 0, VIEW_H + 14 + 6 * i);
  for (BITMAP *b : {back, ground, worms, cross, font_image})
    destroy_bitmap(b);
  font_image = nullptr;
  return frame;
}

// A screenshot of a real frame when one is committed, else a frame composed from the content.
BITMAP *load_game_frame() {
  BITMAP *loaded = load_bitmap(FRAME_FILE, nullptr);
  if (loaded && loaded->w == FRAME_W && loaded->h == FRAME_H && bitmap_color_depth(loaded) == 32) {
    std::printf("frame: %s\n", FRAME_FILE);
    return loaded;
  }
  if (loaded)
    destroy_bitmap(loaded);
  std::printf("frame: composed from the shipped content (no 320x200 %s)\n", FRAME_FILE);
  return compose_game_frame();
}

BITMAP *game_frame;

// The frame converted to 16 bits, as the scalers see it.
BITMAP *frame16() {
  static BITMAP *b = nullptr;
  if (!b) {
    b = create_bitmap_ex(16, FRAME_W, FRAME_H);
    blit(game_frame, b, 0, 0, 0, 0, FRAME_W, FRAME_H);
  }
  return b;
}

double micros_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

using Scaler = void (*)(const uint8_t *, int, BITMAP *, int, int);

// Each iteration runs the scaler and Allegro's 2x stretch_blit of the same frame back to back, so
// both see the same machine load; the ratio of the medians is the figure that counts (limit 2).
// The argument asks for the widest lanes the processor has (16) or for 8; "lanes" shows what ran.
void scaler_against_stretch_blit(benchmark::State &state, Scaler scaler) {
  scaler_wide_lanes = state.range(0) > 8;
  BITMAP *src = frame16();
  BITMAP *scaled = create_bitmap_ex(16, 2 * FRAME_W, 2 * FRAME_H);
  BITMAP *doubled = create_bitmap(2 * FRAME_W, 2 * FRAME_H);
  std::vector<double> scaler_us, stretch_us;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    scaler(src->line[0], 2 * src->w, scaled, FRAME_W, FRAME_H);
    scaler_us.push_back(micros_since(t0));
    auto t1 = std::chrono::steady_clock::now();
    stretch_blit(game_frame, doubled, 0, 0, FRAME_W, FRAME_H, 0, 0, 2 * FRAME_W, 2 * FRAME_H);
    stretch_us.push_back(micros_since(t1));
    benchmark::DoNotOptimize(scaled->line[0][0]);
    benchmark::DoNotOptimize(doubled->line[0][0]);
  }
  double s = median(scaler_us), d = median(stretch_us);
  state.counters["lanes"] = scaler_lane_count();
  state.counters["scaler_us"] = s;
  state.counters["stretch_blit_us"] = d;
  state.counters["ratio"] = d > 0 ? s / d : 0;
  scaler_wide_lanes = true;
  destroy_bitmap(scaled);
  destroy_bitmap(doubled);
}

void BM_Scale2xSaI_vs_StretchBlit(benchmark::State &state) { scaler_against_stretch_blit(state, scale_2xsai); }
void BM_ScaleSuper2xSaI_vs_StretchBlit(benchmark::State &state) {
  scaler_against_stretch_blit(state, scale_super2xsai);
}
BENCHMARK(BM_Scale2xSaI_vs_StretchBlit)->ArgName("lanes")->Arg(16)->Arg(8);
BENCHMARK(BM_ScaleSuper2xSaI_vs_StretchBlit)->ArgName("lanes")->Arg(16)->Arg(8);

// The scaled row range copied onto a 32-bit screen stand-in: Allegro's blit against ours.
void BM_Blit16To32_Allegro(benchmark::State &state) {
  BITMAP *scaled = create_bitmap_ex(16, 2 * FRAME_W, 2 * FRAME_H);
  scale_2xsai(frame16()->line[0], 2 * FRAME_W, scaled, FRAME_W, FRAME_H);
  BITMAP *target = create_bitmap(640, 480);
  for (auto _ : state)
    blit(scaled, target, 0, 0, 0, PRESENT_TOP, 2 * FRAME_W, SCALED_ROWS_SHOWN);
  destroy_bitmap(target);
  destroy_bitmap(scaled);
}
void BM_Blit16To32_Ours(benchmark::State &state) {
  BITMAP *scaled = create_bitmap_ex(16, 2 * FRAME_W, 2 * FRAME_H);
  scale_2xsai(frame16()->line[0], 2 * FRAME_W, scaled, FRAME_W, FRAME_H);
  BITMAP *target = create_bitmap(640, 480);
  for (auto _ : state)
    blit_16_to_32(scaled, target, 0, 0, 0, PRESENT_TOP, 2 * FRAME_W, SCALED_ROWS_SHOWN);
  destroy_bitmap(target);
  destroy_bitmap(scaled);
}
BENCHMARK(BM_Blit16To32_Allegro)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Blit16To32_Ours)->Unit(benchmark::kMicrosecond);

// The whole present_frame path for each Stretch onto a 640x480 memory bitmap standing in for the
// screen (320x200 for Stretch 0); the scaled paths must stay under 1 ms.
void BM_PresentFrame(benchmark::State &state) {
  settings.Stretch = static_cast<int8_t>(state.range(0));
  create_stretch_buffers();
  back_buffer = create_bitmap(FRAME_W, FRAME_H);
  blit(game_frame, back_buffer, 0, 0, 0, 0, FRAME_W, FRAME_H);
  BITMAP *target = settings.Stretch == 0 ? create_bitmap(FRAME_W, FRAME_H) : create_bitmap(640, 480);
  for (auto _ : state) {
    present_frame_to(target);
    benchmark::DoNotOptimize(target->line[PRESENT_TOP][0]);
  }
  destroy_bitmap(target);
  destroy_bitmap(back_buffer);
  back_buffer = nullptr;
  destroy_stretch_buffers();
  settings.Stretch = 0;
}
BENCHMARK(BM_PresentFrame)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The whole present at each WindowScale, measured back to back in each iteration with the 1x present
// and with Allegro's stretch_blit of the same frame (320x200 to 640x400, the doubling the game used
// to do, and to the enlarged picture's own size), so all see the same machine load. Arguments:
// Stretch, scale. Counters: medians in microseconds ("present_us" row by row onto the target,
// "through_us" made whole in a picture bitmap and handed over in one blit, as the game presents
// to a 32-bit screen whose rows are not memory, "in_target_us" made in the target's own rows and
// handed over by a blit onto themselves, as it presents to an X11 screen) and the ratios "vs_1x", "vs_stretch_blit",
// "vs_stretch_blit_same_size" and "through_vs_stretch_blit".
void BM_PresentAtScale(benchmark::State &state) {
  const int stretch = static_cast<int>(state.range(0)), scale = static_cast<int>(state.range(1));
  settings.Stretch = static_cast<int8_t>(stretch);
  create_stretch_buffers();
  back_buffer = create_bitmap(FRAME_W, FRAME_H);
  blit(game_frame, back_buffer, 0, 0, 0, 0, FRAME_W, FRAME_H);
  int w1 = 0, h1 = 0, w = 0, h = 0;
  window_size(stretch, 1, w1, h1);
  window_size(stretch, scale, w, h);
  BITMAP *one = create_bitmap(w1, h1), *target = create_bitmap(w, h);
  clear_bitmap(one);
  clear_bitmap(target);
  // The enlarged picture's own size: the frame doubled for Stretch 1 to 3.
  const int pic_w = (stretch ? 2 : 1) * FRAME_W * scale, pic_h = (stretch ? 2 : 1) * FRAME_H * scale;
  BITMAP *doubled = create_bitmap(2 * FRAME_W, 2 * FRAME_H), *same_size = create_bitmap(pic_w, pic_h);
  int top = 0, picture_w = 0, rows = 0;
  picture_place(stretch, scale, top, picture_w, rows);
  BITMAP *picture = create_bitmap(picture_w, rows);
  share_block_rows(picture, stretch, scale); // as the game's picture buffer
  // The picture buffer on an X11 screen: its rows are the screen's (here a memory bitmap's).
  BITMAP *screen_like = create_bitmap(w, h), *in_screen = create_bitmap(picture_w, rows);
  clear_bitmap(screen_like);
  point_rows_into(in_screen, screen_like, top);
  std::vector<double> at_scale_us, through_us, in_target_us, one_us, stretch_us, same_size_us;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    present_scale = scale;
    present_frame_to(target);
    at_scale_us.push_back(micros_since(t0));
    auto tw = std::chrono::steady_clock::now();
    present_frame_through(picture, target);
    through_us.push_back(micros_since(tw));
    auto ts = std::chrono::steady_clock::now();
    present_frame_through(in_screen, screen_like);
    in_target_us.push_back(micros_since(ts));
    auto t1 = std::chrono::steady_clock::now();
    present_scale = 1;
    present_frame_to(one);
    one_us.push_back(micros_since(t1));
    auto t2 = std::chrono::steady_clock::now();
    stretch_blit(game_frame, doubled, 0, 0, FRAME_W, FRAME_H, 0, 0, 2 * FRAME_W, 2 * FRAME_H);
    stretch_us.push_back(micros_since(t2));
    auto t3 = std::chrono::steady_clock::now();
    stretch_blit(game_frame, same_size, 0, 0, FRAME_W, FRAME_H, 0, 0, pic_w, pic_h);
    same_size_us.push_back(micros_since(t3));
    benchmark::DoNotOptimize(target->line[h / 2][0]);
    benchmark::DoNotOptimize(screen_like->line[h / 2][0]);
    benchmark::DoNotOptimize(one->line[h1 / 2][0]);
    benchmark::DoNotOptimize(doubled->line[0][0]);
    benchmark::DoNotOptimize(same_size->line[0][0]);
  }
  const double k = median(at_scale_us), o = median(one_us), d = median(stretch_us), z = median(same_size_us);
  const double t = median(through_us);
  state.counters["present_us"] = k;
  state.counters["through_us"] = t;
  state.counters["through_vs_stretch_blit"] = d > 0 ? t / d : 0;
  const double s_us = median(in_target_us);
  state.counters["in_target_us"] = s_us;
  state.counters["in_target_vs_stretch_blit"] = d > 0 ? s_us / d : 0;
  state.counters["present_1x_us"] = o;
  state.counters["stretch_blit_us"] = d;
  state.counters["stretch_blit_same_size_us"] = z;
  state.counters["vs_1x"] = o > 0 ? k / o : 0;
  state.counters["vs_stretch_blit"] = d > 0 ? k / d : 0;
  state.counters["vs_stretch_blit_same_size"] = z > 0 ? k / z : 0;
  present_scale = 1;
  for (BITMAP *b : {one, target, doubled, same_size, picture, screen_like, in_screen})
    destroy_bitmap(b);
  destroy_bitmap(back_buffer);
  back_buffer = nullptr;
  destroy_stretch_buffers();
  settings.Stretch = 0;
}
BENCHMARK(BM_PresentAtScale)
    ->ArgNames({"stretch", "scale"})
    ->ArgsProduct({{0, 1, 2, 3}, {1, 2, 3, 4}})
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  if (start_allegro_headless() != 0)
    return 1;
  game_frame = load_game_frame();
  if (!game_frame)
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
