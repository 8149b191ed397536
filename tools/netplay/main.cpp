// measure_netplay [--seconds N] [--host] [--run DIR] LINK...
//
// Plays a real match, one client per LINK (tests/support/netlab.h's form: "150", "60+20",
// "40/1"), against a dedicated server with three computer players (with --host: a playing host and
// no computer players), follows it for N seconds (20), pressing Jump at the first client every
// 1.5 s, and prints one line: the links, each peer's frames a second, and the input lag the first
// client's player feels, from each key press to the frame whose exchange carries it (its recording
// names the exchange, its digest log's growth times the frame), as mean and largest in ms. DIR is
// the game's folder (the build's run folder by default), so an older build can be measured alike.
#include "netplay_rig.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

NetplayRig *active;

// Ctrl+C or a kill still removes the namespaces, the games in them and the X server.
void on_signal(int) {
  if (active)
    active->down();
  _exit(1);
}

} // namespace

int main(int argc, char **argv) {
  RigSetup s;
  s.run_dir = GRUBO_RUN_DIR;
  s.bots = 3;
  int seconds = 20;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    if (a == "--seconds" && i + 1 < argc)
      seconds = std::atoi(argv[++i]);
    else if (a == "--host")
      s.host_plays = true;
    else if (a == "--run" && i + 1 < argc)
      s.run_dir = argv[++i];
    else
      s.links.push_back(a);
  }
  if (s.links.empty() || seconds <= 0) {
    std::fprintf(stderr, "usage: %s [--seconds N] [--host] [--run DIR] LINK...\n", argv[0]);
    return 2;
  }
  if (s.host_plays)
    s.bots = 0;
  NetplayRig rig;
  active = &rig;
  std::signal(SIGINT, on_signal);
  std::signal(SIGTERM, on_signal);
  if (!rig.up(s) || !rig.start(40)) {
    std::fprintf(stderr, "%s\n", rig.output().c_str());
    return 1;
  }
  auto [from, to] = rig.follow(seconds * 1000, 1500);
  int left = rig.leave();
  std::string links;
  for (const std::string &l : s.links)
    links += (links.empty() ? "" : " ") + l;
  std::printf("links %-14s fps", links.c_str());
  for (int p = 0; p < rig.peers(); p++)
    std::printf(" %5.1f", rig.frames_per_second(p, from, to));
  std::vector<long long> lags = rig.input_lags();
  long long sum = 0, most = 0;
  for (long long l : lags) {
    sum += l;
    most = std::max(most, l);
  }
  std::printf("  lag ms mean %4lld max %4lld (%zu presses)",
              lags.empty() ? -1 : sum / static_cast<long long>(lags.size()), lags.empty() ? -1 : most, lags.size());
  size_t common = 0;
  long long differs = rig.first_difference(1, rig.peers() > 2 ? 2 : 0, &common);
  std::printf("  %s\n", differs < 0 ? "in step" : "OUT OF STEP");
  return left == 0 && differs < 0 ? 0 : 1;
}
