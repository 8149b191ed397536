// The game program as a user runs it: modes, window sizes, leaving, fatal start-up errors.
#include "process.h"

#include "core/exit_status.h"
#include "core/version.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

void write_text(const std::string &path, const std::string &text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A game folder with the built program and the shipped content, and a private X server.
class GameProgram : public testing::Test {
protected:
  void SetUp() override {
    folder = make_game_folder();
    x = start_xvfb();
    ASSERT_GE(x.display, 0) << "no Xvfb";
  }
  void TearDown() override {
    kill_child(game);
    stop_xvfb(x);
    remove_folder(folder);
  }
  // Settings for this run go into the folder's own settings file, in front of the shipped ones.
  void settings(const std::string &lines) {
    std::ifstream in(folder + "/Grubo!.cfg", std::ios::binary);
    std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    write_text(folder + "/Grubo!.cfg", "[grubo!]\n" + lines + "\n" + rest);
  }
  Child start(const std::vector<std::string> &args = {}, const std::string &cwd = "") {
    last_args = args;
    last_cwd = cwd;
    std::vector<std::string> argv = {folder + "/Grubo!"};
    argv.insert(argv.end(), args.begin(), args.end());
    SpawnOptions o;
    o.cwd = cwd.empty() ? folder : cwd;
    o.env.push_back("DISPLAY=" + x.name());
    return spawn_child(argv, o);
  }
  // The game's window; while it has none yet the game must still be running. Generous, since a
  // sanitizer build on a busy machine starts slowly.
  std::string game_window(int ms = 40000) {
    bool restarted = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
      std::string w = find_window(x, GRUBO_WINDOW_TITLE, 500);
      if (!w.empty())
        return w;
      if (wait_child(game, 0) >= 0) {
        if (could_not_open_display(game) && !restarted) {
          restarted = true;
          kill_child(game);
          game = start(last_args, last_cwd);
          continue;
        }
        ADD_FAILURE() << "the game on " << x.name() << " ended with " << game.status << ": " << game.out << game.err;
        return "";
      }
    }
    drain(game);
    ADD_FAILURE() << "no window: " << game.out << game.err;
    return "";
  }
  // Waits until the lobby's status screen is drawn: its title in the top left corner.
  bool wait_for_lobby(const std::string &window, int ms = 40000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
      WindowImage shot;
      if (grab_window(x, window, shot) && shot.width >= 320) {
        // Frame pixels are `scale` screen pixels square; the 640x480 windows (at any enlargement)
        // have a band of a twelfth of their height above the picture.
        int scale = shot.width / 320, top = shot.height * 320 == shot.width * 200 ? 0 : shot.height / 12, lit = 0;
        for (int py = 0; py < 6 * scale; py++)
          for (int px = 10 * scale; px < 98 * scale; px++)
            lit += shot.at(px, top + py) != 0;
        // The loading picture fills the window; the status screen's title row is mostly black.
        int dark = 0;
        for (int px = 0; px < shot.width; px++)
          dark += shot.at(px, top + 20 * scale) == 0;
        if (lit > 10 && dark > shot.width / 2)
          return true;
      }
      if (wait_child(game, 0) >= 0) {
        ADD_FAILURE() << "the game ended with " << game.status << ": " << game.out << game.err;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  // Starts the game with the folder's settings file as first shipped, `lines` in front, checks
  // that its window is `width` x `height` once the lobby shows, and leaves with Escape.
  void check_window_size(const std::string &lines, int width, int height) {
    if (shipped_settings.empty()) {
      std::ifstream in(folder + "/Grubo!.cfg", std::ios::binary);
      shipped_settings.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    write_text(folder + "/Grubo!.cfg", shipped_settings);
    settings(lines);
    game = start();
    std::string window = game_window();
    ASSERT_FALSE(window.empty()) << game.out << game.err;
    ASSERT_TRUE(wait_for_lobby(window));
    std::string geometry = run_tool({"xdotool", "getwindowgeometry", window}, x);
    EXPECT_NE(geometry.find(std::to_string(width) + "x" + std::to_string(height)), std::string::npos) << geometry;
    EXPECT_EQ(leave_with_escape(x, window, game), 0) << game.out << game.err;
    kill_child(game);
  }
  std::string folder;
  std::string shipped_settings;
  XServer x;
  Child game; // the program under test, ended by TearDown whatever happened
  std::vector<std::string> last_args;
  std::string last_cwd;
};

TEST_F(GameProgram, WindowSizeFollowsStretchAndEscapeInTheLobbyLeavesWithZero) {
  struct Row {
    int stretch, width, height;
  } rows[] = {{0, 320, 200}, {1, 640, 480}, {2, 640, 480}, {3, 640, 480}, {257, 640, 480}};
  for (const Row &r : rows) {
    SCOPED_TRACE("Stretch " + std::to_string(r.stretch));
    check_window_size("FullScreen=0\nWindowScale=1\nStretch=" + std::to_string(r.stretch), r.width, r.height);
    if (HasFatalFailure())
      return;
  }
}

// The same on a 1920x1080 desktop, where the window can be enlarged.
class GameProgramFullHd : public GameProgram {
protected:
  void SetUp() override {
    folder = make_game_folder();
    x = start_xvfb("1920x1080x24");
    ASSERT_GE(x.display, 0) << "no Xvfb";
  }
};

TEST_F(GameProgramFullHd, WindowScaleEnlargesTheWindowAndFitsItToTheDesktop) {
  struct Row {
    const char *lines;
    int width, height;
  } rows[] = {
      {"Stretch=1\nWindowScale=0", 1280, 960}, // 1920x1440 would not fit 1080 rows
      {"Stretch=1\nWindowScale=1", 640, 480},
      {"Stretch=1\nWindowScale=2", 1280, 960},
      {"Stretch=0\nWindowScale=0", 1280, 800},
      {"Stretch=3\nWindowScale=9", 1280, 960}, // out of range: fitted, and said
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.lines);
    check_window_size(std::string("FullScreen=0\n") + r.lines, r.width, r.height);
    if (HasFatalFailure())
      return;
  }
}

TEST_F(GameProgramFullHd, EachGamePixelIsAWholeBlockAtScaleTwo) {
  // Stretch 1 doubles, WindowScale 2 doubles again: every pixel of the 320x200 frame is a 4x4
  // block from row 80, with black bands of 80 rows above and below.
  settings("FullScreen=0\nStretch=1\nWindowScale=2");
  game = start();
  std::string window = game_window();
  ASSERT_FALSE(window.empty()) << game.out << game.err;
  ASSERT_TRUE(wait_for_lobby(window));
  WindowImage shot;
  ASSERT_TRUE(grab_window(x, window, shot));
  ASSERT_EQ(shot.width, 1280);
  ASSERT_EQ(shot.height, 960);
  if (const char *keep = getenv("GRUBO_KEEP_SHOT")) {
    // A picture to look at: binary PPM.
    std::ofstream out(keep, std::ios::binary);
    out << "P6\n1280 960\n255\n";
    for (uint32_t p : shot.pixels)
      out << static_cast<char>(p >> 16) << static_cast<char>(p >> 8) << static_cast<char>(p);
  }
  int broken_blocks = 0, lit_blocks = 0;
  for (int by = 0; by < 200; by++)
    for (int bx = 0; bx < 320; bx++) {
      const uint32_t first = shot.at(4 * bx, 80 + 4 * by);
      bool whole = true;
      for (int dy = 0; dy < 4; dy++)
        for (int dx = 0; dx < 4; dx++)
          whole = whole && shot.at(4 * bx + dx, 80 + 4 * by + dy) == first;
      broken_blocks += !whole;
      lit_blocks += first != 0;
    }
  EXPECT_EQ(broken_blocks, 0);
  EXPECT_GT(lit_blocks, 500) << "the lobby's status screen is shown";
  int band = 0;
  for (int py : {0, 79, 880, 959})
    for (int px = 0; px < 1280; px++)
      band += shot.at(px, py) != 0;
  EXPECT_EQ(band, 0) << "the bands stay black";
  EXPECT_EQ(leave_with_escape(x, window, game), 0);
}

TEST_F(GameProgram, LobbyShowsTheHostFiringInRowZeroAndWaitingRowsBelow) {
  settings("FullScreen=0\nStretch=0\nWindowScale=1");
  game = start();
  std::string window = game_window();
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(wait_for_lobby(window));
  WindowImage shot;
  ASSERT_TRUE(grab_window(x, window, shot));
  ASSERT_EQ(shot.width, 320);
  ASSERT_EQ(shot.height, 200);
  auto lit = [&](int x0, int y0, int w, int h) {
    int n = 0;
    for (int py = y0; py < y0 + h; py++)
      for (int px = x0; px < x0 + w; px++)
        n += shot.at(px, py) != 0;
    return n;
  };
  EXPECT_GT(lit(10, 28, 16, 16), 10) << "the host's worm in row 0";
  EXPECT_GT(lit(40, 30, 80, 6), 10) << "the host's name in row 0";
  for (int row = 1; row < 8; row++) {
    EXPECT_EQ(lit(10, 28 + 20 * row, 16, 16), 0) << "no worm in free row " << row;
    EXPECT_GT(lit(40, 30 + 20 * row, 36, 6), 10) << "[WAITING] in row " << row;
  }
  EXPECT_GT(lit(10, 0, 88, 6), 10) << "the title";
  EXPECT_EQ(leave_with_escape(x, window, game), 0);
}

TEST_F(GameProgram, EachMissingImageEndsWithItsMessageAndStatusOne) {
  struct Row {
    const char *file, *message;
  } rows[] = {
      {"data/loading.png", "Error loading the loading screen\n"},
      {"data/worm.bmp", "Error loading worms\n"},
      {"data/crosshair.bmp", "Error loading crosshair\n"},
      {"data/weapons.bmp", "Error loading weapons\n"},
      {"data/special.bmp", "Error loading special objects\n"},
      {"data/fire.bmp", "Error loading fire\n"},
      {"data/holes.bmp", "Error loading fire\n"},
      {"data/font.bmp", "Error loading font\n"},
      {"data/sniper.png", "Error loading sniping view\n"},
  };
  settings("FullScreen=0\nStretch=0\nWindowScale=1");
  for (const Row &r : rows) {
    SCOPED_TRACE(r.file);
    std::string moved = folder + "/" + r.file + ".away";
    fs::rename(folder + "/" + r.file, moved);
    EXPECT_EQ(run_game_to_end(
                  game, [&] { return start(); }, 20000),
              1);
    // Its one fatal message, after whatever the start-up logged (a machine without a sound
    // device says so).
    EXPECT_EQ(last_line(game.out) + "\n", r.message);
    EXPECT_EQ(all_but_last_line(game.out).find("Error"), std::string::npos) << game.out;
    kill_child(game);
    fs::rename(moved, folder + "/" + r.file);
  }
}

TEST_F(GameProgram, NoDisplayEndsWithTheVideoModeMessage) {
  SpawnOptions o;
  o.cwd = folder;
  o.env.push_back("DISPLAY=:999");
  game = spawn_child({folder + "/Grubo!"}, o);
  EXPECT_EQ(wait_child(game, 20000), GAME_EXIT_DISPLAY);
  EXPECT_EQ(game.out, "Error setting video mode\n");
  EXPECT_EQ(reason_line(game.err).rfind("Grubo!: no display could be opened: ", 0), 0u) << game.err;
  kill_child(game);
}

TEST_F(GameProgram, ImagesAreFoundBesideTheProgramAndSettingsInTheWorkingDirectory) {
  std::string elsewhere = scratch_dir("grubo-cwd");
  // Only the working directory's settings ask for the 640x480 window; no data/ is there.
  write_text(elsewhere + "/Grubo!.cfg", "[grubo!]\nFullScreen=0\nStretch=1\n");
  game = start({}, elsewhere);
  std::string window = game_window();
  ASSERT_FALSE(window.empty()) << game.out;
  std::string geometry = run_tool({"xdotool", "getwindowgeometry", window}, x);
  EXPECT_NE(geometry.find("640x480"), std::string::npos) << geometry;
  ASSERT_TRUE(wait_for_lobby(window)) << "every image was found: " << game.out;
  EXPECT_EQ(leave_with_escape(x, window, game), 0);
  remove_folder(elsewhere);
}

TEST_F(GameProgram, AMissingLevelEndsTheMatchStartWithTheLevelMessage) {
  settings("FullScreen=0\nStretch=0\nWindowScale=1\nMap=NoSuchLevel");
  game = start();
  std::string window = game_window();
  ASSERT_TRUE(!window.empty() && wait_for_lobby(window));
  press_key(x, window, "F1");
  EXPECT_EQ(wait_child(game, 20000), GAME_EXIT_LEVEL);
  EXPECT_EQ(last_line(game.out), "Error loading level");
  EXPECT_EQ(reason_line(game.err), "Grubo!: the level \"NoSuchLevel\" could not be loaded from lev/NoSuchLevel/");
  EXPECT_NE(all_but_last_line(game.out).find("Game spawned...\n"), std::string::npos) << "the log came before";
  EXPECT_EQ(all_but_last_line(game.out).find("Error"), std::string::npos) << "one fatal message";
}

// Watching a recording: in the usual window with the usual Stretch, Escape leaves with 0; a
// recording that cannot be played ends the program with one line saying why.
TEST_F(GameProgram, WatchingARecordingOpensTheUsualWindowOrSaysInOneLineWhyNot) {
  settings("FullScreen=0\nStretch=1");
  write_text(folder + "/short.rec", "level Pit\nplayer 0 Ann 0 1 2 3 4 5\nlocal 0\nexchange 10\nexchange 10\n");
  write_text(folder + "/bad.rec", "level Pit\n");
  write_text(folder + "/atlantis.rec", "level Atlantis\nplayer 0 Ann 0 1 2 3 4 5\nlocal 0\nexchange 10\n");
  game = start({"-replay", "short.rec"});
  std::string window = game_window();
  ASSERT_FALSE(window.empty()) << game.out << game.err;
  std::string geometry = run_tool({"xdotool", "getwindowgeometry", window}, x);
  EXPECT_NE(geometry.find("640x480"), std::string::npos) << geometry;
  ASSERT_TRUE(wait_for_output(game, "Watching short.rec", 40000)) << game.out;
  // Escape while the loading picture still fades out goes unseen: pressed until it is seen.
  int status = -1;
  for (int tries = 0; tries < 10 && status < 0; tries++) {
    press_key(x, window, "Escape");
    status = wait_child(game, 2000);
  }
  EXPECT_EQ(status, 0) << game.out << game.err;
  kill_child(game);

  struct Row {
    std::vector<std::string> args;
    const char *said;
  } rows[] = {
      {{"-replay", "missing.rec"}, "missing.rec: No such file or directory"},
      {{"-replay", "bad.rec"}, "bad.rec: no player line before the first exchange"},
      {{"-replay", "atlantis.rec"}, "atlantis.rec: cannot load the level 'Atlantis'"},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.said);
    EXPECT_EQ(run_game_to_end(
                  game, [&] { return start(r.args); }, 40000),
              1);
    EXPECT_EQ(last_line(game.out), r.said) << game.out;
    kill_child(game);
  }
  // Without a file: the usage, and no window at all.
  EXPECT_EQ(run_game_to_end(
                game, [&] { return start({"-replay"}); }, 20000),
            2);
  EXPECT_EQ(game.err, "Usage: Grubo! -replay FILE\n");
  EXPECT_EQ(game.out, "");
}

TEST_F(GameProgram, F12DuringPlayWritesAScreenshotNamedByItsFrame) {
  settings("FullScreen=0\nStretch=0\nWindowScale=1");
  game = start();
  std::string window = game_window();
  ASSERT_TRUE(!window.empty() && wait_for_lobby(window));
  press_key(x, window, "F1");
  auto shots_taken = [&] {
    size_t n = 0;
    for (const auto &e : fs::directory_iterator(folder))
      n += e.path().filename().string().rfind("screen-", 0) == 0;
    return n;
  };
  // F12 works only in play: pressing it until a picture appears waits out the level's loading.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(40);
  while (shots_taken() == 0 && std::chrono::steady_clock::now() < until) {
    press_key(x, window, "F12", 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ASSERT_EQ(shots_taken(), 1u);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  press_key(x, window, "F12", 60);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(leave_with_escape(x, window, game), 0) << game.out;
  std::vector<std::string> shots;
  for (const auto &e : fs::directory_iterator(folder))
    if (e.path().filename().string().rfind("screen-", 0) == 0)
      shots.push_back(e.path().string());
  EXPECT_EQ(shots.size(), 2u) << "one picture per press, each named by its own frame";
  for (const std::string &s : shots)
    EXPECT_EQ(fs::file_size(s), 54u + 320u * 200u * 3u) << s; // a 24-bit 320x200 BMP
}

// The dedicated server needs no display at all.
class DedicatedServer : public testing::Test {
protected:
  void SetUp() override { folder = make_game_folder(); }
  void TearDown() override {
    kill_child(server);
    remove_folder(folder);
  }
  std::string folder;
  Child server;
};

TEST_F(DedicatedServer, RunsWithoutADisplayUntilSignalledAndThenLeavesWithZero) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    SpawnOptions o;
    o.cwd = folder;
    o.env.push_back("DISPLAY=");
    server = spawn_child({folder + "/Grubo!", "-dedicated"}, o);
    // Standard input at end of file is not Escape: it keeps running.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    ASSERT_LT(wait_child(server, 0), 0) << server.out << server.err;
    signal_child(server, sig);
    EXPECT_EQ(wait_child(server, 5000), 0) << server.err;
    kill_child(server);
  }
}

TEST_F(DedicatedServer, EscapeTypedInItsTerminalLeavesWithZero) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  std::string terminal = ptsname(master);
  SpawnOptions o;
  o.cwd = folder;
  server = spawn_child({"/bin/sh", "-c", "exec \"$0\" -dedicated < \"$1\"", folder + "/Grubo!", terminal}, o);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  ASSERT_LT(wait_child(server, 0), 0) << server.out << server.err;
  ASSERT_EQ(write(master, "x\x1b", 2), 2);
  EXPECT_EQ(wait_child(server, 5000), 0) << server.err;
  close(master);
}

TEST_F(DedicatedServer, AFirstArgumentThatIsNotExactlyDedicatedIsAServerAddress) {
  for (const char *arg : {"-Dedicated", "-dedicated2", "no.such.host.invalid"}) {
    SCOPED_TRACE(arg);
    SpawnOptions o;
    o.cwd = folder;
    o.env.push_back("DISPLAY=");
    server = spawn_child({folder + "/Grubo!", arg}, o);
    // Not a dedicated server: a client, which finds no display.
    EXPECT_EQ(wait_child(server, 20000), GAME_EXIT_DISPLAY);
    kill_child(server);
  }
}

} // namespace
