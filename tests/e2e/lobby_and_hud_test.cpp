// What a newcomer sees, in the real game under an X server of the test's own: the lobby's lines
// of what to press (a host's, a dedicated server's client's), Play now starting at once, the
// heads-up display that tells and the ranked scoreboard of eight worms. With
// GRUBO_SCREENSHOTS_DIR set, the pictures looked at are also saved there as BMP files.
#include "process.h"

#include "content/images.h"
#include "core/exit_status.h"
#include "render/text.h"

#include <allegro.h>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The 320x200 picture of a window, or of a screenshot file the game wrote.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

Picture from_window(const WindowImage &w) { return Picture{w.width, w.height, w.pixels}; }

bool from_file(const std::string &path, Picture &p) {
  BITMAP *b = load_bitmap(path.c_str(), nullptr);
  if (!b)
    return false;
  p.width = b->w;
  p.height = b->h;
  p.pixels.resize(static_cast<size_t>(b->w) * b->h);
  for (int y = 0; y < b->h; y++)
    for (int x = 0; x < b->w; x++)
      p.pixels[static_cast<size_t>(y) * b->w + x] = static_cast<uint32_t>(getpixel(b, x, y)) & 0xFFFFFF;
  destroy_bitmap(b);
  return true;
}

// Whether `text` in the game's font is what the picture shows at (x, y): each pixel of the text's
// cells other than `background` exactly where the font lights one.
bool shows(const Picture &p, int x, int y, const std::string &text, uint32_t background = 0) {
  BITMAP *b = create_bitmap(GLYPH_WIDTH * static_cast<int>(text.size()), GLYPH_HEIGHT);
  clear_bitmap(b);
  draw_text(b, text.c_str(), 0, 0);
  bool same = x + b->w <= p.width && y + b->h <= p.height;
  for (int j = 0; same && j < b->h; j++)
    for (int i = 0; same && i < b->w; i++)
      same = ((getpixel(b, i, j) & 0xFFFFFF) != 0) == (p.at(x + i, y + j) != background);
  destroy_bitmap(b);
  return same;
}

// Pixels other than `background` in a rectangle.
int lit(const Picture &p, int x0, int y0, int w, int h, uint32_t background = 0) {
  int n = 0;
  for (int y = y0; y < y0 + h; y++)
    for (int x = x0; x < x0 + w; x++)
      n += p.at(x, y) != background;
  return n;
}

// Saves a copy for people to look at, when GRUBO_SCREENSHOTS_DIR says where.
void keep(const Picture &p, const std::string &name) {
  const char *dir = getenv("GRUBO_SCREENSHOTS_DIR");
  if (!dir || !*dir)
    return;
  BITMAP *b = create_bitmap_ex(32, p.width, p.height);
  for (int y = 0; y < p.height; y++)
    for (int x = 0; x < p.width; x++)
      putpixel(b, x, y, static_cast<int>(p.at(x, y)));
  save_bitmap((std::string(dir) + "/" + name + ".bmp").c_str(), b, nullptr);
  destroy_bitmap(b);
}

// The screenshots the game wrote into `folder`, by frame.
std::vector<std::string> screenshots(const std::string &folder) {
  std::vector<std::string> paths;
  for (int frame : screenshot_frames(folder))
    paths.push_back(folder + "/screen-" + std::to_string(frame) + ".bmp");
  return paths;
}

class LobbyAndHud : public testing::Test {
protected:
  void SetUp() override {
    folder = make_game_folder();
    put_settings_first(folder, "FullScreen=0\nStretch=0\nWindowScale=1");
    // The game's own font, to read what it draws.
    images_set_directory(folder.c_str());
    ASSERT_EQ(load_font_image(), 0);
    x = start_xvfb();
    ASSERT_GE(x.display, 0);
  }
  void TearDown() override {
    kill_child(game);
    kill_child(server);
    stop_xvfb(x);
    free_images();
    remove_folder(folder);
    if (!server_folder.empty())
      remove_folder(server_folder);
  }
  Child start(const std::string &in, const std::vector<std::string> &args) {
    std::vector<std::string> argv = {in + "/Grubo!"};
    argv.insert(argv.end(), args.begin(), args.end());
    SpawnOptions o;
    o.cwd = in;
    o.env.push_back("DISPLAY=" + x.name());
    return spawn_child(argv, o);
  }
  // Waits until the window's lobby shows `first` and `second` on its two lines below the rows.
  bool lobby_says(const std::string &window, const std::string &first, const std::string &second, Picture &shot,
                  int ms = 40000) {
    for (auto until = Clock::now() + std::chrono::milliseconds(ms); Clock::now() < until;) {
      WindowImage w;
      if (grab_window(x, window, w) && w.width == 320 && w.height == 200) {
        shot = from_window(w);
        if (shows(shot, 10, 186, first) &&
            (second.empty() ? lit(shot, 10, 193, 300, 6) == 0 : shows(shot, 10, 193, second)))
          return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  // Presses F12 (with `held` down) until a new screenshot is written; its picture.
  bool screenshot(const std::string &window, Picture &p, const std::string &held = "") {
    size_t before = screenshots(folder).size();
    for (int tries = 0; tries < 10; tries++) {
      run_tool({"xdotool", "windowfocus", "--sync", window}, x);
      if (!held.empty())
        run_tool({"xdotool", "keydown", held}, x);
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      press_key(x, window, "F12");
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      if (!held.empty())
        run_tool({"xdotool", "keyup", held}, x);
      std::vector<std::string> now = screenshots(folder);
      if (now.size() > before)
        return from_file(now.back(), p);
    }
    return false;
  }
  std::string folder, server_folder;
  XServer x;
  Child game, server;
};

TEST_F(LobbyAndHud, TheHostIsToldToPressF1_ThenPlaysWithTheHudThatTellsAndRanksEightWorms) {
  put_settings_first(folder, "Bots=7\nMap=Pit");
  std::string window = start_game_window(
      game, [&] { return start(folder, {}); }, x);
  ASSERT_FALSE(window.empty()) << game.out << game.err;
  Picture lobby;
  ASSERT_TRUE(lobby_says(window, "Press F1 to start the game", "7 computer players will join", lobby))
      << game.out << game.err;
  keep(lobby, "host-lobby");

  press_key(x, window, "F1");
  ASSERT_TRUE(wait_for_output(game, "Game spawned...", 20000)) << game.out;
  // The start-up's lines leave the log as play begins: the strip shows only what came after.
  Picture hud;
  ASSERT_TRUE(screenshot(window, hud));
  keep(hud, "hud");
  EXPECT_TRUE(shows(hud, 2, 157, "Kills ")) << "the panel's second line";
  EXPECT_EQ(lit(hud, 0, 164, 80, 36 - 6), 0) << "no start-up line left in the log strip";
  for (int row : {153, 159})
    EXPECT_GT(lit(hud, 85, row, 10, 2), 0) << "a bar on row " << row;

  Picture board;
  ASSERT_TRUE(screenshot(window, board, "Tab"));
  keep(board, "scoreboard");
  // On a dark panel: the headings, eight rows of names and numbers, and no ninth.
  const uint32_t panel = board.at(50, 20);
  EXPECT_NE(panel, 0u);
  EXPECT_LT((panel >> 16 & 0xFF) + (panel >> 8 & 0xFF) + (panel & 0xFF), 3u * 0x40) << std::hex << panel;
  EXPECT_TRUE(shows(board, 55, 10, "NAME", panel));
  EXPECT_TRUE(shows(board, 155, 10, "KILLS", panel));
  EXPECT_TRUE(shows(board, 195, 10, "DEATHS", panel));
  EXPECT_TRUE(shows(board, 245, 10, "LIVES", panel));
  int marked = 0;
  for (int i = 0; i < 8; i++) {
    const uint32_t row = board.at(50, 30 + 10 * i); // the panel, or the local worm's mark
    marked += row != panel;
    EXPECT_GT(lit(board, 55, 30 + 10 * i, 40, 6, row), 10) << "worm " << i << "'s row";
  }
  EXPECT_EQ(marked, 1) << "the local worm's row is marked";
  EXPECT_EQ(lit(board, 55, 110, 80, 2, panel), 0) << "no ninth row";
  EXPECT_EQ(leave_with_escape(x, window, game), 0) << game.out << game.err;
}

TEST_F(LobbyAndHud, ADedicatedServersClientIsToldAnyPlayersF1StartsAndWhoWillJoin) {
  server_folder = make_game_folder();
  put_settings_first(server_folder, "Bots=3\nMap=Pit");
  SpawnOptions o;
  o.cwd = server_folder;
  o.env = {"DISPLAY="};
  server = spawn_child({server_folder + "/Grubo!", "-dedicated"}, o);
  ASSERT_TRUE(wait_for_output(server, "3 computer players will join", 30000)) << server.out << server.err;
  std::string window = start_game_window(
      game, [&] { return start(folder, {"127.0.0.1"}); }, x);
  ASSERT_FALSE(window.empty()) << game.out << game.err;
  Picture lobby;
  ASSERT_TRUE(lobby_says(window, "Any player's F1 starts the game", "3 computer players will join", lobby))
      << game.out << game.err;
  keep(lobby, "dedicated-client-lobby");
  EXPECT_EQ(leave_with_escape(x, window, game), 0) << game.out << game.err;
}

TEST_F(LobbyAndHud, PlayNowStartsAtOnceAgainstThreeComputerPlayersWithNoPortOpen) {
  std::string window = start_game_window(
      game,
      [&] {
        return start(folder, {"-playnow", "0"});
      },
      x);
  ASSERT_FALSE(window.empty()) << game.out << game.err;
  ASSERT_TRUE(wait_for_output(game, "Game spawned...", 30000)) << game.out;
  EXPECT_TRUE(std::regex_search(game.out, std::regex("Play now: 3 easy computer players on [A-Za-z]+\n"))) << game.out;
  // Nobody can join a game that started before anyone could: it opened no port.
  int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at = {};
  at.sin_family = AF_INET;
  at.sin_port = htons(2778);
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_NE(connect(probe, reinterpret_cast<sockaddr *>(&at), sizeof at), 0);
  close(probe);
  Picture hud;
  ASSERT_TRUE(screenshot(window, hud));
  keep(hud, "play-now");
  EXPECT_TRUE(shows(hud, 2, 157, "Kills "));
  EXPECT_EQ(leave_with_escape(x, window, game), 0) << game.out << game.err;
}

} // namespace
