// The quickest way between two places of a level: a shortest-path search over the place map.
#include "meeting.h"

#include <functional>
#include <queue>
#include <utility>

namespace measure {

// Dijkstra's search over the place map from one start: the queue hands out the soonest place
// first, and the result holds a time per place, row by row like `kind`. A start outside the map or
// on a blocked place leaves every entry UNREACHED.
std::vector<int32_t> travel_times(const PlaceMap &p, int x0, int y0) {
  std::vector<int32_t> t(p.kind.size(), UNREACHED);
  if (x0 < 0 || y0 < 0 || x0 >= p.w || y0 >= p.h || p.at(x0, y0) == 0)
    return t;
  using Item = std::pair<int32_t, int32_t>; // time, index
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
  size_t start = static_cast<size_t>(y0) * static_cast<size_t>(p.w) + static_cast<size_t>(x0);
  t[start] = 0;
  queue.push({0, static_cast<int32_t>(start)});
  while (!queue.empty()) {
    auto [time, i] = queue.top();
    queue.pop();
    // A place is queued again whenever its time improves, so slower leftover entries are dropped
    // here.
    if (time != t[static_cast<size_t>(i)])
      continue;
    int x = i % p.w, y = i / p.w;
    for (int dy = -1; dy <= 1; dy++)
      for (int dx = -1; dx <= 1; dx++) {
        int nx = x + dx, ny = y + dy;
        if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= p.w || ny >= p.h)
          continue;
        uint8_t there = p.at(nx, ny);
        if (there == 0)
          continue;
        // The place entered sets the cost, so there and back can take different times.
        int32_t cost = there == 1 ? DIG_COST : ROPE_COST;
        // Rounded down: 400 becomes 565, 1316 becomes 1860.
        if (dx != 0 && dy != 0)
          cost = cost * 1414 / 1000;
        size_t j = static_cast<size_t>(ny) * static_cast<size_t>(p.w) + static_cast<size_t>(nx);
        if (time + cost < t[j]) {
          t[j] = time + cost;
          queue.push({t[j], static_cast<int32_t>(j)});
        }
      }
  }
  return t;
}

} // namespace measure
