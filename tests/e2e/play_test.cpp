// A real game under Xvfb: a host and a client on one machine walk, dig, swing on the rope and
// fire with keys sent to their windows, on the small Pit level where each sees the other; their screenshots show the
// world, the heads-up display and the log strip, and both peers' digest logs agree frame by frame.
#include "process.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// What a play screenshot must show, checked on the 320x200 picture the game saved.
struct FrameCheck {
  int view_colours = 0;  // distinct colours in the view (rows 0-149)
  int log_lit = 0;       // non-black pixels in the log strip's text columns
  bool brackets = false; // the four white bar brackets
  int health_colour = 0; // column 85 of row 155: the health bar, or the respawn bar when dead
};

// Whether the view shows another worm's name tag: a row of 31 pixels, health green from the
// left and red for the rest (neither colour is in the Pit level's pictures).
bool shows_name_tag(BITMAP *b) {
  for (int y = 0; y < 150; y++) {
    int run = 0;
    for (int x = 0; x <= 320; x++) {
      int c = x < 320 ? getpixel(b, x, y) : -1;
      bool tag = c == 0x80FF00 || (c == 0xFF0000 && run > 0);
      if (tag && run == 0 && c != 0x80FF00)
        tag = false;
      if (tag) {
        run++;
        continue;
      }
      if (run == 31)
        return true;
      run = c == 0x80FF00 ? 1 : 0;
    }
  }
  return false;
}

FrameCheck check_frame(BITMAP *b) {
  FrameCheck c;
  std::set<int> colours;
  for (int y = 0; y < 150; y++)
    for (int x = 0; x < 320; x++)
      colours.insert(getpixel(b, x, y));
  c.view_colours = static_cast<int>(colours.size());
  for (int y = 150; y < 200; y++)
    for (int x = 0; x < 84; x++)
      c.log_lit += getpixel(b, x, y) != 0;
  c.brackets = true;
  for (int x : {84, 235})
    for (int y : {152, 153, 155, 156})
      c.brackets = c.brackets && getpixel(b, x, y) == 0xFFFFFF;
  c.health_colour = getpixel(b, 85, 155);
  return c;
}

class Play : public testing::Test {
protected:
  void SetUp() override {
    x = start_xvfb();
    ASSERT_GE(x.display, 0);
    for (int p = 0; p < 2; p++) {
      folder[p] = make_game_folder();
      // The plain heads-up display, whose bars and log lie where the frame checks look.
      put_settings_first(folder[p], "FullScreen=0\nStretch=0\nWindowScale=1\nMap=Pit\nHud=0");
      set_player_name(folder[p], p == 0 ? "Hostess" : "Guest");
    }
  }
  void TearDown() override {
    for (Child &c : peer)
      kill_child(c);
    stop_xvfb(x);
    for (const std::string &f : folder)
      remove_folder(f);
  }
  Child start_game(int p, const std::vector<std::string> &args) {
    std::vector<std::string> argv = {folder[p] + "/Grubo!"};
    argv.insert(argv.end(), args.begin(), args.end());
    SpawnOptions o;
    o.cwd = folder[p];
    o.env = {"DISPLAY=" + x.name(), "GRUBO_DIGEST_LOG=" + folder[p] + "/digests.log"};
    return spawn_child(argv, o);
  }
  // Starts peer p and waits for its window (one other than `except`).
  std::string start_with_window(int p, const std::vector<std::string> &args, const std::string &except = "") {
    return start_game_window(peer[p], [&] { return start_game(p, args); }, x, {except});
  }
  // Holds every key of `keys` together for `ms` in peer p's window.
  void hold(int p, const std::vector<std::string> &keys, int ms) {
    run_tool({"xdotool", "windowfocus", "--sync", window[p]}, x);
    for (const std::string &k : keys)
      run_tool({"xdotool", "keydown", k}, x);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    for (auto k = keys.rbegin(); k != keys.rend(); ++k)
      run_tool({"xdotool", "keyup", *k}, x);
  }
  // Presses F12 in peer p's window until one more screenshot is there (also while other keys
  // are held). Result the new picture's path, or "" after `seconds`.
  std::string screenshot(int p, int seconds = 20) {
    size_t before = screenshot_frames(folder[p]).size();
    auto until = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < until) {
      run_tool({"xdotool", "windowfocus", "--sync", window[p]}, x);
      run_tool({"xdotool", "keydown", "F12"}, x);
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      run_tool({"xdotool", "keyup", "F12"}, x);
      std::vector<int> frames = screenshot_frames(folder[p]);
      if (frames.size() > before) {
        std::string path = folder[p] + "/screen-" + std::to_string(frames.back()) + ".bmp";
        keep(p, path);
        return path;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    return "";
  }
  // With GRUBO_PLAY_SHOTS naming a directory, each picture is kept there for people to look at.
  void keep(int p, const std::string &path) {
    const char *dir = getenv("GRUBO_PLAY_SHOTS");
    if (!dir || !*dir)
      return;
    std::error_code ignored;
    fs::create_directories(dir, ignored);
    fs::copy_file(path, fs::path(dir) / ((p == 0 ? "host-" : "client-") + fs::path(path).filename().string()),
                  fs::copy_options::overwrite_existing, ignored);
  }

  // One peer's turn at the keys (the player file's keys: J Change, K Jump, L Fire, cursor keys).
  // Returns the screenshots taken along the way.
  std::vector<std::string> play_a_turn(int p) {
    std::vector<std::string> shots;
    hold(p, {"j"}, 300); // respawn if dead
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    shots.push_back(screenshot(p));
    hold(p, {"Right"}, 1200);         // walk
    hold(p, {"Left"}, 600);           // and back
    hold(p, {"Left", "Right"}, 1500); // dig
    hold(p, {"Up"}, 700);             // aim high
    hold(p, {"k", "j"}, 150);         // throw the rope
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    hold(p, {"Left"}, 700); // swing
    hold(p, {"Right"}, 700);
    shots.push_back(screenshot(p)); // hanging on the rope
    hold(p, {"k", "j"}, 150);       // let go
    hold(p, {"Down"}, 400);
    // Fire while the picture is taken, so projectiles are in flight on it.
    run_tool({"xdotool", "windowfocus", "--sync", window[p]}, x);
    run_tool({"xdotool", "keydown", "l"}, x);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    shots.push_back(screenshot(p));
    run_tool({"xdotool", "keyup", "l"}, x);
    hold(p, {"j", "Right"}, 200); // the next weapon
    hold(p, {"l"}, 800);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    shots.push_back(screenshot(p)); // explosions and their holes
    return shots;
  }

  XServer x;
  std::string folder[2], window[2];
  Child peer[2];
};

TEST_F(Play, AHostAndAClientWalkDigSwingAndFireAndStayInStep) {
  window[0] = start_with_window(0, {});
  ASSERT_FALSE(window[0].empty()) << peer[0].out << peer[0].err;
  window[1] = start_with_window(1, {"127.0.0.1"}, window[0]);
  ASSERT_FALSE(window[1].empty()) << peer[1].out << peer[1].err;
  run_tool({"xdotool", "windowmove", "--sync", window[1], "400", "300"}, x);
  // The host starts once the client is in the game: its status screen's second row shows the
  // client's worm with the fire cone of a seated player, just as the host's own row (both play
  // team 0).
  auto client_seated = [&] {
    WindowImage shot;
    if (!grab_window(x, window[0], shot) || shot.width != 320)
      return false;
    int lit = 0;
    for (int py = 0; py < 18; py++)
      for (int px = 10; px < 34; px++) {
        if (shot.at(px, 26 + py) != shot.at(px, 46 + py))
          return false;
        lit += shot.at(px, 26 + py) != 0;
      }
    return lit > 10;
  };
  auto deadline = Clock::now() + std::chrono::seconds(40);
  while (!client_seated() && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(client_seated()) << "the client joined";
  press_key(x, window[0], "F1");
  // The first picture of each also waits out the loading.
  std::vector<std::string> shots[2];
  for (int p = 0; p < 2; p++) {
    shots[p].push_back(screenshot(p, 40));
    if (shots[p].back().empty())
      for (Child &c : peer) {
        wait_child(c, 0);
        drain(c);
      }
    ASSERT_FALSE(shots[p].back().empty()) << "peer " << p << " plays; host (" << peer[0].status << "):\n"
                                          << peer[0].out << peer[0].err << "\nclient (" << peer[1].status << "):\n"
                                          << peer[1].out << peer[1].err;
  }
  for (int round = 0; round < 2; round++)
    for (int p = 0; p < 2; p++)
      for (const std::string &s : play_a_turn(p))
        shots[p].push_back(s);
  EXPECT_LT(wait_child(peer[0], 0), 0) << "the host still runs";
  EXPECT_LT(wait_child(peer[1], 0), 0) << "the client still runs";

  for (int p = 0; p < 2; p++) {
    SCOPED_TRACE(p == 0 ? "host" : "client");
    int distinct_views = 0, alive = 0, tags = 0;
    std::set<uint64_t> views;
    for (const std::string &path : shots[p]) {
      ASSERT_FALSE(path.empty()) << "every screenshot was taken";
      BITMAP *b = load_bitmap(path.c_str(), nullptr);
      ASSERT_NE(b, nullptr) << path;
      EXPECT_EQ(b->w, 320);
      EXPECT_EQ(b->h, 200);
      FrameCheck c = check_frame(b);
      EXPECT_GT(c.view_colours, 30) << path << ": the level is drawn";
      EXPECT_GT(c.log_lit, 100) << path << ": the log strip has text";
      EXPECT_TRUE(c.brackets) << path << ": the bars' brackets";
      EXPECT_TRUE(c.health_colour == 0x80FF00 || c.health_colour == 0xFF0000) << path << std::hex << c.health_colour;
      alive += c.health_colour == 0x80FF00;
      tags += shows_name_tag(b);
      uint64_t h = 0;
      for (int y = 0; y < 150; y++)
        for (int px = 0; px < 320; px++)
          h = h * 1000003 + static_cast<uint32_t>(getpixel(b, px, y));
      views.insert(h);
      destroy_bitmap(b);
    }
    distinct_views = static_cast<int>(views.size());
    EXPECT_GE(distinct_views, static_cast<int>(shots[p].size()) - 1) << "the view changes as the game goes on";
    EXPECT_GT(alive, 0) << "the worm lived in some of the pictures";
    EXPECT_GT(tags, 0) << "the other worm came into view with its name tag";
  }

  EXPECT_EQ(leave_with_escape(x, window[1], peer[1]), 0) << peer[1].out << peer[1].err;
  EXPECT_EQ(leave_with_escape(x, window[0], peer[0]), 0) << peer[0].out << peer[0].err;
  // Both logs hold a line per frame; the one that left first holds fewer.
  std::vector<std::string> log[2] = {lines_of(read_file(folder[0] + "/digests.log")),
                                     lines_of(read_file(folder[1] + "/digests.log"))};
  size_t common = std::min(log[0].size(), log[1].size());
  EXPECT_GT(common, 40u * 20) << "twenty seconds of play and more";
  size_t first_difference = common;
  for (size_t i = 0; i < common && first_difference == common; i++)
    if (log[0][i] != log[1][i])
      first_difference = i;
  EXPECT_EQ(first_difference, common) << "host: " << (first_difference < common ? log[0][first_difference] : "")
                                      << " client: " << (first_difference < common ? log[1][first_difference] : "");
}

} // namespace
