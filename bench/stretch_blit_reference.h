// R, the unit the world, drawing and presentation figures are given in: Allegro's stretch_blit of
// a 320x200 frame to 640x400 (the doubling the game's first presentation did), timed in the same
// run as the work it is set against, once every few of its iterations, so both see the same load
// of a shared machine. Only every few: the blit writes a megabyte, which would leave the caches
// cold for the next iteration, and frames run back to back (catching up, seeking) are the case
// the world's figures are for; the median leaves the few iterations after a blit out.
#pragma once

#include <allegro.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

class StretchBlitReference {
public:
  StretchBlitReference() : frame_(create_bitmap_ex(32, 320, 200)), doubled_(create_bitmap_ex(32, 640, 400)) {
    // A picture of many colours; stretch_blit's cost does not depend on them, only on the sizes.
    for (int y = 0; y < frame_->h; y++)
      for (int x = 0; x < frame_->w; x++)
        reinterpret_cast<uint32_t *>(frame_->line[y])[x] = static_cast<uint32_t>((x * 2654435761u) ^ (y * 40503u));
    own_us_.reserve(1 << 16);
    reference_us_.reserve(1 << 16);
  }
  ~StretchBlitReference() {
    destroy_bitmap(frame_);
    destroy_bitmap(doubled_);
  }
  StretchBlitReference(const StretchBlitReference &) = delete;
  StretchBlitReference &operator=(const StretchBlitReference &) = delete;

  // One iteration: the benchmark's own time for it, and every EVERY-th a timed stretch_blit.
  void add(double own_seconds) {
    own_us_.push_back(own_seconds * 1e6);
    if (own_us_.size() % EVERY != 1)
      return;
    auto t0 = std::chrono::steady_clock::now();
    stretch_blit(frame_, doubled_, 0, 0, frame_->w, frame_->h, 0, 0, doubled_->w, doubled_->h);
    reference_us_.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    benchmark::DoNotOptimize(doubled_->line[200][320]);
  }

  // Counters: the medians in microseconds ("median_us", "R_us") and their ratio ("in_R").
  void report(benchmark::State &state) const {
    const double own = median(own_us_), r = median(reference_us_);
    state.counters["median_us"] = own;
    state.counters["R_us"] = r;
    state.counters["in_R"] = r > 0 ? own / r : 0;
  }

private:
  static constexpr size_t EVERY = 16;

  static double median(std::vector<double> v) {
    if (v.empty())
      return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
  }

  BITMAP *frame_, *doubled_;
  std::vector<double> own_us_, reference_us_;
};
