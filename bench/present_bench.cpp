// Presentation costs on a game frame: both scalers against Allegro's pixel doubling, the 16-to-32-bit
// copy, and the whole scaled path.
#include "core/settings.h"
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

uint32_t lcg_state = 12345;
int next_random(int n) {
  lcg_state = lcg_state * 1103515245u + 12345u;
  return static_cast<int>((lcg_state >> 16) % static_cast<uint32_t>(n));
}

// A stand-in until a real screenshot exists: sky, hilly textured ground with holes cut into it,
// worms with crosshairs, a health bar and a log strip of text, in the layout of a play frame.
BITMAP *synthesise_game_frame() {
  BITMAP *frame = create_bitmap(FRAME_W, FRAME_H);
  const int view_h = VIEW_H;
  for (int y = 0; y < view_h; y++)
    hline(frame, 0, y, FRAME_W - 1, makecol(40 + y / 3, 80 + y / 2, 160 + y / 3));
  static const int dirt[4][3] = {{120, 80, 40}, {110, 72, 36}, {132, 90, 48}, {96, 64, 32}};
  static const int rock[3][3] = {{60, 44, 30}, {52, 38, 26}, {70, 52, 36}};
  for (int x = 0; x < FRAME_W; x++) {
    // Rolling hills: two integer waves and a little roughness.
    int wave = (x * 7) % 160 < 80 ? (x * 7) % 80 : 80 - (x * 7) % 80;
    int top = 60 + wave / 3 + ((x / 23) % 3) * 6 + next_random(3);
    for (int y = top; y < view_h; y++) {
      const int *c = dirt[next_random(8) < 6 ? 0 : next_random(4)];
      putpixel(frame, x, y, makecol(c[0], c[1], c[2]));
    }
  }
  // Holes show the darker rock behind the level.
  for (int i = 0; i < 9; i++) {
    int cx = 20 + next_random(280), cy = 80 + next_random(60), r = 6 + next_random(12);
    for (int y = cy - r; y <= cy + r; y++)
      for (int x = cx - r; x <= cx + r; x++)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r && y < view_h) {
          const int *c = rock[next_random(3)];
          putpixel(frame, x, y, makecol(c[0], c[1], c[2]));
        }
  }
  // Worms, their crosshairs and a rope.
  static const int worm_colour[4][3] = {{230, 120, 120}, {120, 220, 120}, {120, 140, 240}, {230, 220, 100}};
  for (int i = 0; i < 4; i++) {
    int wx = 40 + i * 70 + next_random(20), wy = 50 + next_random(30);
    int colour = makecol(worm_colour[i][0], worm_colour[i][1], worm_colour[i][2]);
    circlefill(frame, wx, wy, 3, colour);
    rectfill(frame, wx - 2, wy + 2, wx + 2, wy + 5, colour);
    putpixel(frame, wx + 1, wy - 1, makecol(0, 0, 0));
    putpixel(frame, wx + 12, wy - 8, makecol(255, 0, 0));
    putpixel(frame, wx + 13, wy - 8, makecol(255, 0, 0));
    putpixel(frame, wx + 12, wy - 7, makecol(255, 0, 0));
    line(frame, wx, wy, wx + 25, wy - 40, makecol(160, 120, 80));
    rectfill(frame, wx - 8, wy - 10, wx - 8 + next_random(16), wy - 9, makecol(0, 220, 0));
  }
  // The log strip: black with a few lines of text.
  rectfill(frame, 0, view_h, FRAME_W - 1, FRAME_H - 1, makecol(0, 0, 0));
  static const char *const lines[] = {"Game spawned...", "Loaded 40 weapons...", "Red was killed by Blue's Bazooka.",
                                      "Green: nice shot", "Yellow joined the game."};
  for (int i = 0; i < 5; i++)
    textout_ex(frame, font, lines[i], 2, view_h + 2 + i * 9, makecol(200, 200, 200), -1);
  return frame;
}

// The lead's screenshot of a real frame when it exists, else the stand-in.
BITMAP *load_game_frame() {
  BITMAP *loaded = load_bitmap(FRAME_FILE, nullptr);
  if (loaded && loaded->w == FRAME_W && loaded->h == FRAME_H && bitmap_color_depth(loaded) == 32) {
    std::printf("frame: %s\n", FRAME_FILE);
    return loaded;
  }
  if (loaded)
    destroy_bitmap(loaded);
  std::printf("frame: synthesised (no 320x200 %s)\n", FRAME_FILE);
  return synthesise_game_frame();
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

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
    return 1;
  // The game's 32-bit layout 0x00RRGGBB, which a graphics mode would set.
  _rgb_r_shift_32 = 16;
  _rgb_g_shift_32 = 8;
  _rgb_b_shift_32 = 0;
  set_color_depth(32);
  set_color_conversion(COLORCONV_TOTAL);
  game_frame = load_game_frame();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
