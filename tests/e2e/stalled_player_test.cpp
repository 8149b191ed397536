// A host and two clients in play under Xvfb; one client's process is stopped, as when a laptop's
// lid closes. The host says whom it waits for, drops the silent player after InputTimeout seconds
// (or, with 0, waits until it comes back), and the peers that play on stay in step.
#include "process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int PEERS = 3;
const char *const NAMES[PEERS] = {"Hostess", "Ann", "Gus"};
constexpr int STOPPED = 2; // Gus is the one whose process stops

long long ms_since(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

class StalledPlayer : public testing::Test {
protected:
  void SetUp() override {
    x = start_xvfb();
    ASSERT_GE(x.display, 0);
    for (int p = 0; p < PEERS; p++) {
      folder[p] = make_game_folder();
      put_settings_first(folder[p], "FullScreen=0\nStretch=0\nWindowScale=1\nMap=Pit");
      set_player_name(folder[p], NAMES[p]);
    }
  }
  void TearDown() override {
    for (Child &c : peer) {
      if (c.pid > 0)
        signal_child(c, SIGCONT);
      kill_child(c);
    }
    stop_xvfb(x);
    for (const std::string &f : folder)
      remove_folder(f);
  }
  // The host's InputTimeout goes before everything else in its settings file.
  void set_host_timeout(int seconds) {
    std::string cfg = folder[0] + "/Grubo!.cfg";
    std::string rest = read_file(cfg);
    std::ofstream(cfg, std::ios::binary) << "[grubo!]\nInputTimeout=" << seconds << "\n" << rest;
  }
  Child start_game(int p) {
    std::vector<std::string> argv = {folder[p] + "/Grubo!"};
    if (p > 0)
      argv.push_back("127.0.0.1");
    SpawnOptions o;
    o.cwd = folder[p];
    o.env = {"DISPLAY=" + x.name(), "GRUBO_DIGEST_LOG=" + folder[p] + "/digests.log"};
    return spawn_child(argv, o);
  }
  // Starts peer p and waits for a window none of the others has.
  std::string start_with_window(int p) {
    return start_game_window(
        peer[p], [&] { return start_game(p); }, x, std::vector<std::string>(std::begin(window), std::end(window)));
  }
  // The host's status screen shows rows 1 and 2 just as its own row 0: every player seated with
  // the fire cone (all play team 0).
  bool all_seated() {
    WindowImage shot;
    if (!grab_window(x, window[0], shot) || shot.width != 320)
      return false;
    int lit = 0;
    for (int row = 1; row < PEERS; row++)
      for (int py = 0; py < 18; py++)
        for (int px = 10; px < 34; px++) {
          if (shot.at(px, 26 + py) != shot.at(px, 26 + 20 * row + py))
            return false;
          lit += shot.at(px, 26 + py) != 0;
        }
    return lit > 10;
  }
  size_t frames_logged(int p) { return lines_of(read_file(folder[p] + "/digests.log")).size(); }
  // Waits until peer p's digest log holds at least `n` frames.
  bool wait_frames(int p, size_t n, int seconds) {
    auto until = Clock::now() + std::chrono::seconds(seconds);
    while (frames_logged(p) < n && Clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return frames_logged(p) >= n;
  }
  std::string all_output() {
    std::string text;
    for (int p = 0; p < PEERS; p++) {
      drain(peer[p]);
      text += std::string("--- ") + NAMES[p] + " (" + std::to_string(peer[p].status) + "):\n" + peer[p].out +
              peer[p].err + "\n";
    }
    return text;
  }
  // All three in play, each having simulated a second or more.
  void start_playing() {
    for (int p = 0; p < PEERS; p++) {
      window[p] = start_with_window(p);
      ASSERT_FALSE(window[p].empty()) << all_output();
      run_tool({"xdotool", "windowmove", "--sync", window[p], std::to_string(330 * p), std::to_string(10 + 220 * p)},
               x);
    }
    auto deadline = Clock::now() + std::chrono::seconds(40);
    while (!all_seated() && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(all_seated()) << "both clients joined\n" << all_output();
    press_key(x, window[0], "F1");
    for (int p = 0; p < PEERS; p++)
      ASSERT_TRUE(wait_frames(p, 40, 60)) << NAMES[p] << " plays\n" << all_output();
  }
  // Peers p and q logged the same world for every frame both logged.
  void expect_in_step(int p, int q) {
    std::vector<std::string> a = lines_of(read_file(folder[p] + "/digests.log"));
    std::vector<std::string> b = lines_of(read_file(folder[q] + "/digests.log"));
    size_t common = std::min(a.size(), b.size());
    size_t first_difference = common;
    for (size_t i = 0; i < common && first_difference == common; i++)
      if (a[i] != b[i])
        first_difference = i;
    EXPECT_EQ(first_difference, common) << NAMES[p] << ": " << (first_difference < common ? a[first_difference] : "")
                                        << ", " << NAMES[q] << ": "
                                        << (first_difference < common ? b[first_difference] : "");
  }
  void leave_all() {
    for (int p = PEERS - 1; p >= 0; p--) {
      if (wait_child(peer[p], 0) >= 0)
        continue;
      EXPECT_EQ(leave_with_escape(x, window[p], peer[p]), 0) << NAMES[p] << "\n" << all_output();
    }
  }

  XServer x;
  std::string folder[PEERS], window[PEERS];
  Child peer[PEERS];
};

TEST_F(StalledPlayer, IsNamedAtOnceAndDroppedAfterInputTimeoutWhileTheOthersPlayOnInStep) {
  set_host_timeout(5);
  start_playing();
  if (HasFatalFailure())
    return;
  signal_child(peer[STOPPED], SIGSTOP);
  Clock::time_point stopped = Clock::now();
  EXPECT_TRUE(wait_for_output(peer[0], "Waiting for Gus...", 3000)) << all_output();
  EXPECT_TRUE(wait_for_output(peer[1], "Waiting for the serv0r...", 5000)) << all_output();
  ASSERT_TRUE(wait_for_output(peer[0], "Gus has quit...", 15000)) << all_output();
  long long dropped_after = ms_since(stopped);
  EXPECT_GE(dropped_after, 5000) << "not before InputTimeout";
  EXPECT_LT(dropped_after, 9000);
  EXPECT_TRUE(wait_for_output(peer[1], "Gus has quit...", 5000)) << all_output();
  EXPECT_EQ(peer[0].out.find("Waiting for Ann..."), std::string::npos) << "Ann kept sending";
  // Play goes on for the other two, in step.
  size_t host_frames = frames_logged(0), ann_frames = frames_logged(1);
  EXPECT_TRUE(wait_frames(0, host_frames + 80, 30)) << all_output();
  EXPECT_TRUE(wait_frames(1, ann_frames + 80, 30)) << all_output();
  // Gus wakes up to a server that has let him go.
  signal_child(peer[STOPPED], SIGCONT);
  EXPECT_TRUE(wait_for_output(peer[STOPPED], "Connection to serv0r lost...", 10000)) << all_output();
  leave_all();
  expect_in_step(0, 1);
}

TEST_F(StalledPlayer, WithInputTimeoutZeroEveryoneWaitsUntilItComesBack) {
  set_host_timeout(0);
  start_playing();
  if (HasFatalFailure())
    return;
  signal_child(peer[STOPPED], SIGSTOP);
  EXPECT_TRUE(wait_for_output(peer[0], "Waiting for Gus...", 3000)) << all_output();
  std::this_thread::sleep_for(std::chrono::milliseconds(5500)); // past the 5 s that drop a player in the other test
  size_t host_frames = frames_logged(0), ann_frames = frames_logged(1);
  drain(peer[0]);
  EXPECT_EQ(peer[0].out.find("Gus has quit..."), std::string::npos) << "nobody is dropped";
  signal_child(peer[STOPPED], SIGCONT);
  for (int p = 0; p < PEERS; p++)
    EXPECT_TRUE(wait_frames(p, std::max(host_frames, ann_frames) + 80, 30)) << NAMES[p] << " plays on\n"
                                                                            << all_output();
  leave_all();
  expect_in_step(0, 1);
  expect_in_step(0, 2);
}

} // namespace
