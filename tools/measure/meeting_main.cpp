// measure_meeting <game folder> [level ...]: for each level (all of lev/ when none is named), how
// soon two players who spawn at consecutive start points can meet (see meeting.h), per pair and
// summed up.
#include "meeting.h"

#include "content/level.h"
#include "game_folder.h"
#include "world/material.h"

#include <allegro.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

double seconds(int32_t thousandths) { return thousandths / 1000.0 / 40.0; }

} // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: measure_meeting <game folder> [level ...]\n");
    return 2;
  }
  if (int status = measure::open_game_folder("measure_meeting", argv[1]))
    return status;
  std::vector<std::string> names = measure::levels_to_measure(argc, argv);
  printf("# seconds for two players spawned at start points k and k + 1 (spawns take them in turn) to meet,\n"
         "# each going half the quickest way: on the rope %.2f, digging %.2f pixels a frame\n",
         1000.0 / measure::ROPE_COST, 1000.0 / measure::DIG_COST);
  printf("%-14s %5s %8s %8s %8s %6s  %s\n", "level", "pairs", "median", "mean", "slowest", "> 10 s",
         "each pair k-(k+1)");
  int failed = 0;
  for (const std::string &name : names) {
    if (load_level(name.c_str()) != 0) {
      fprintf(stderr, "measure_meeting: cannot load the level %s\n", name.c_str());
      // A level that fails to load doesn't stop the run: the others still get their rows, and the
      // exit status becomes 1.
      failed = 1;
      continue;
    }
    measure::PlaceMap map = measure::places(level.Width, level.Height, [](int x, int y) { return material_at(x, y); });
    int n = level.start_point_count;
    std::vector<int32_t> meet;
    std::string each;
    int unreached = 0;
    // The last point pairs with the first: with 4 points the pairs are 0-1, 1-2, 2-3 and 3-0. A
    // lone point is paired with itself.
    for (int k = 0; k < n; k++) {
      const StartPoint &a = level.start_points[k], &b = level.start_points[(k + 1) % n];
      // The result holds one time per map place, row by row, so b is found at y * width + x.
      int32_t t = measure::travel_times(
          map, a.x, a.y)[static_cast<size_t>(b.y) * static_cast<size_t>(map.w) + static_cast<size_t>(b.x)];
      char cell[32];
      // Test this before halving, or the marker would enter the mean and median as a real time.
      if (t == measure::UNREACHED) {
        unreached++;
        snprintf(cell, sizeof cell, " -");
      } else {
        meet.push_back(t / 2);
        snprintf(cell, sizeof cell, " %.1f", seconds(t / 2));
      }
      each += cell;
    }
    std::vector<int32_t> sorted = meet;
    std::sort(sorted.begin(), sorted.end());
    int64_t sum = 0;
    int slow = 0;
    for (int32_t t : meet) {
      sum += t;
      // Exactly 10.0 seconds is not slow. Unreached pairs are added when the row is printed.
      slow += seconds(t) > 10.0;
    }
    // No times means no start points or no reachable pair; the other branch would then divide by
    // zero. For an even count the median is the upper middle one: index 2 of 4.
    if (sorted.empty())
      printf("%-14s %5d %8s %8s %8s %6d %s\n", name.c_str(), n, "-", "-", "-", unreached, each.c_str());
    else
      printf("%-14s %5d %8.1f %8.1f %8.1f %6d %s\n", name.c_str(), n, seconds(sorted[sorted.size() / 2]),
             seconds(static_cast<int32_t>(sum / static_cast<int64_t>(sorted.size()))), seconds(sorted.back()),
             slow + unreached, each.c_str());
    fflush(stdout);
  }
  free_level();
  return failed;
}
