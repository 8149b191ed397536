// grubo-replay as a program: its dump, its digests of a long battle run twice, its refusals, and
// a live host's own recording replayed into the digests that host logged.
#include "battle_script.h"
#include "core/version.h"
#include "process.h"

#include <allegro.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>

namespace {

// Same length rule as the in-process battle: an optimised build plays 20,001 frames, a debug
// (sanitizer) build the first 4,001.
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
constexpr int BATTLE_EXCHANGES = 10000;
#else
constexpr int BATTLE_EXCHANGES = 2000;
#endif

void write_text(const std::string &path, const std::string &text) { std::ofstream(path, std::ios::binary) << text; }

void save_recording(const std::string &path, const Recording &r) {
  FILE *f = fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  write_recording(f, r);
  fclose(f);
}

class ReplayProgram : public testing::Test {
protected:
  void SetUp() override { dir = scratch_dir("grubo-replay"); }
  void TearDown() override {
    kill_child(child);
    remove_folder(dir);
  }
  // Runs grubo-replay with `args` in the runnable folder's content; its exit status.
  int replay(const std::vector<std::string> &args, int ms = 120000) {
    std::vector<std::string> argv = {GRUBO_RUN_DIR "/grubo-replay"};
    argv.insert(argv.end(), args.begin(), args.end());
    child = spawn_child(argv);
    int status = wait_child(child, ms);
    kill_child(child);
    return status;
  }
  std::string dir;
  Child child;
};

TEST_F(ReplayProgram, TheDumpHasABlockForTheMatchStartAndOneForEachFrame) {
  Recording r = battle_recording("Pit", 3, 5, 11);
  r.local_slot = 2;
  save_recording(dir + "/short.rec", r);
  ASSERT_EQ(replay({GRUBO_RUN_DIR, dir + "/short.rec"}), 0) << child.err;
  std::vector<std::string> lines = lines_of(child.out);
  std::vector<std::string> frames;
  int worms = 0;
  for (const std::string &line : lines) {
    if (line.rfind("frame ", 0) == 0)
      frames.push_back(line);
    worms += line.rfind("worm ", 0) == 0;
    EXPECT_TRUE(line.rfind("frame ", 0) == 0 || line.rfind("worm ", 0) == 0 || line.rfind("wobj ", 0) == 0 ||
                line.rfind("part ", 0) == 0 || line.rfind("spec ", 0) == 0 || line.rfind("sound ", 0) == 0)
        << line;
  }
  // The match start (frame 0), then frames 0 to 10 each once frame_counter advanced: 1 to 11.
  ASSERT_EQ(frames.size(), 12u);
  for (size_t i = 0; i < frames.size(); i++)
    EXPECT_EQ(frames[i].rfind("frame " + std::to_string(i) + " cursor ", 0), 0u) << frames[i];
  EXPECT_EQ(worms, 12 * 3);
  EXPECT_NE(frames[0].find(" players 3 "), std::string::npos) << frames[0];
  // Replaying is deterministic down to the last byte of the dump.
  std::string first = child.out;
  ASSERT_EQ(replay({GRUBO_RUN_DIR, dir + "/short.rec"}), 0) << child.err;
  EXPECT_EQ(child.out, first);
}

TEST_F(ReplayProgram, BadArgumentsAndMalformedRecordingsEndWithAMessageAndNonZero) {
  write_text(dir + "/bad-slot.rec", "level Pit\nplayer 8 A 0 1 2 3 4 5\nlocal 0\n");
  write_text(dir + "/short-exchange.rec", "level Pit\nplayer 0 A 0 1 2 3 4 5\nplayers 2\nlocal 0\nexchange 01\n");
  write_text(dir + "/binary.rec", std::string("level Pit\n\x00\xff\x01garbage\n", 21));
  write_text(dir + "/no-level.rec", "level Atlantis\nplayer 0 A 0 1 2 3 4 5\nlocal 0\nexchange 01\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const std::string usage = "usage: grubo-replay [--digests] FOLDER RECORDING\n"
                            "       grubo-replay --compare FOLDER RECORDING_A RECORDING_B\n"
                            "       grubo-replay --compare DIGEST_LOG_A DIGEST_LOG_B\n";
  const Case cases[] = {
      {{}, 2, usage},
      {{"--digests", GRUBO_RUN_DIR}, 2, usage},
      {{GRUBO_RUN_DIR, dir + "/missing.rec"}, 1, "grubo-replay: " + dir + "/missing.rec: No such file or directory\n"},
      {{GRUBO_RUN_DIR, dir + "/bad-slot.rec"},
       1,
       "grubo-replay: " + dir + "/bad-slot.rec: line 2: player slot must be 0 to 7\n"},
      {{GRUBO_RUN_DIR, dir + "/short-exchange.rec"},
       1,
       "grubo-replay: " + dir + "/short-exchange.rec: line 5: exchange has 1 bytes, the player count is 2\n"},
      {{GRUBO_RUN_DIR, dir + "/binary.rec"},
       1,
       "grubo-replay: " + dir + "/binary.rec: line 2: unknown item '???garbage'\n"},
      {{dir + "/no-folder", dir + "/no-level.rec"},
       1,
       "grubo-replay: " + dir + "/no-folder: No such file or directory\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(replay(c.args), c.status);
    EXPECT_EQ(child.err, c.message);
    EXPECT_EQ(child.out, "");
  }
  // A level the folder lacks: found only after the content loaded (whose counts go to stderr).
  EXPECT_EQ(replay({GRUBO_RUN_DIR, dir + "/no-level.rec"}), 1);
  EXPECT_NE(child.err.find("grubo-replay: " GRUBO_RUN_DIR ": cannot load the level 'Atlantis'\n"), std::string::npos)
      << child.err;
  EXPECT_EQ(child.out, "");
}

// A recording is outside input: a level named to set the terminal's clipboard (OSC 52, ended by
// BEL) is refused where it stands raw, and where it is escaped (as the game writes any level) its
// every mention, in a refusal or a comparison, reaches the terminal without a control byte.
TEST_F(ReplayProgram, NoRecordingSendsTheTerminalAControlSequence) {
  const std::string players = "player 0 A 0 1 2 3 4 5\nlocal 0\nexchange 00\n";
  write_text(dir + "/raw.rec", "level \x1b]52;c;aGk=\x07\n" + players);
  write_text(dir + "/escaped.rec", "level %1B]52;c;aGk=%07\n" + players);
  write_text(dir + "/c1.rec", "level %C2%9D52;c;aGk=%9C\n" + players);
  write_text(dir + "/pit.rec", "level Pit\n" + players);
  auto printable = [](const std::string &text) {
    for (unsigned char c : text)
      if (c != '\n' && (c < 0x20 || c >= 0x7F))
        return false;
    return true;
  };
  EXPECT_EQ(replay({GRUBO_RUN_DIR, dir + "/raw.rec"}), 1);
  EXPECT_EQ(child.err, "grubo-replay: " + dir + "/raw.rec: line 1: a control byte in the level\n");
  EXPECT_EQ(replay({GRUBO_RUN_DIR, dir + "/escaped.rec"}), 1);
  EXPECT_NE(child.err.find("cannot load the level '?]52;c;aGk=?'\n"), std::string::npos) << child.err;
  EXPECT_TRUE(printable(child.err)) << child.err;
  EXPECT_EQ(replay({GRUBO_RUN_DIR, dir + "/c1.rec"}), 1);
  EXPECT_NE(child.err.find("cannot load the level '?52;c;aGk=?'\n"), std::string::npos) << child.err;
  EXPECT_TRUE(printable(child.err)) << child.err;
  // A game folder whose level of that name is the shipped Pit: the comparison runs both.
  namespace fs = std::filesystem;
  const fs::path game = dir + "/game";
  fs::create_directories(game / "lev");
  for (const fs::directory_entry &e : fs::directory_iterator(GRUBO_RUN_DIR))
    if (e.path().filename() != "lev")
      fs::create_symlink(e.path(), game / e.path().filename());
  fs::create_symlink(fs::path(GRUBO_RUN_DIR) / "lev" / "Pit", game / "lev" / "Pit");
  fs::create_symlink(fs::path(GRUBO_RUN_DIR) / "lev" / "Pit", game / "lev" / "\x1b]52;c;aGk=\x07");
  EXPECT_EQ(replay({"--compare", game.string(), dir + "/pit.rec", dir + "/escaped.rec"}), 1) << child.err;
  EXPECT_EQ(child.out.rfind("level: Pit vs ?]52;c;aGk=?\n", 0), 0u) << child.out;
  EXPECT_TRUE(printable(child.out)) << child.out;
  EXPECT_TRUE(printable(child.err)) << child.err;
}

// The lock-step check through the real program: two runs of one recording give the same digest
// after every frame; one flipped bit parts them at its frame and reaches the simulated world.
TEST_F(ReplayProgram, TwoRunsOfALongBattleDigestAlikeAndOneFlippedBitParts) {
  Recording r = battle_recording("Default", 8, BATTLE_EXCHANGES, 77);
  save_recording(dir + "/battle.rec", r);
  Recording flipped = r;
  flipped.inputs[5 * 8 + 5] ^= 0x08; // worm 5's Left in exchange 5, frame 11, all worms fresh
  save_recording(dir + "/flipped.rec", flipped);

  std::vector<std::vector<std::string>> runs;
  for (const char *file : {"battle.rec", "battle.rec", "flipped.rec"}) {
    ASSERT_EQ(replay({"--digests", GRUBO_RUN_DIR, dir + "/" + file}), 0) << child.err;
    runs.push_back(lines_of(child.out));
  }
  const size_t frames = 2 * BATTLE_EXCHANGES + 1;
  ASSERT_EQ(runs[0].size(), frames);
  ASSERT_EQ(runs[1].size(), frames);
  ASSERT_EQ(runs[2].size(), frames);
  for (size_t f = 0; f < frames; f++) {
    ASSERT_EQ(runs[0][f].rfind(std::to_string(f) + " ", 0), 0u) << runs[0][f];
    ASSERT_EQ(runs[0][f].size(), std::to_string(f).size() + 17) << runs[0][f];
    ASSERT_EQ(runs[1][f], runs[0][f]) << "the runs part at frame " << f;
  }
  for (size_t f = 0; f < 11; f++)
    ASSERT_EQ(runs[2][f], runs[0][f]) << f;
  EXPECT_NE(runs[2][11], runs[0][11]);
  // From frame 13 on the controls are the next exchange's again, alike in both: a difference
  // there is the simulated world's.
  bool parted_after = false;
  for (size_t f = 13; f < frames; f++)
    parted_after = parted_after || runs[2][f] != runs[0][f];
  EXPECT_TRUE(parted_after) << "the flipped bit never reached the simulated world";
}

// A live host records its own match and logs its digests; the replay of that recording gives the
// same lines.
class LiveHost : public ReplayProgram {
protected:
  void SetUp() override {
    ReplayProgram::SetUp();
    folder = make_game_folder();
    std::string settings = read_file(folder + "/Grubo!.cfg");
    write_text(folder + "/Grubo!.cfg", "[grubo!]\nFullScreen=0\nStretch=0\nWindowScale=1\n" + settings);
    x = start_xvfb();
    ASSERT_GE(x.display, 0);
  }
  void TearDown() override {
    kill_child(host);
    kill_child(client);
    stop_xvfb(x);
    remove_folder(folder);
    remove_folder(client_folder);
    ReplayProgram::TearDown();
  }
  // A game in `game_folder` writing `<name>.rec` and `<name>.digests` into the scratch folder.
  Child start_game(const std::string &game_folder, const std::string &name, const std::vector<std::string> &args) {
    SpawnOptions o;
    o.cwd = game_folder;
    o.env = {"DISPLAY=" + x.name(), "GRUBO_RECORD=" + dir + "/" + name + ".rec",
             "GRUBO_DIGEST_LOG=" + dir + "/" + name + ".digests"};
    std::vector<std::string> argv = {game_folder + "/Grubo!"};
    argv.insert(argv.end(), args.begin(), args.end());
    return spawn_child(argv, o);
  }
  // The game's window (one other than `except`).
  std::string start_with_window(Child &c, const std::string &game_folder, const std::string &name,
                                const std::vector<std::string> &args = {}, const std::string &except = "") {
    return start_game_window(c, [&] { return start_game(game_folder, name, args); }, x, {except});
  }
  std::string start_with_window() { return start_with_window(host, folder, "live"); }
  size_t logged_lines(const std::string &name = "live") {
    return lines_of(read_file(dir + "/" + name + ".digests")).size();
  }
  void hold(const std::string &window, const std::vector<std::string> &keys, int ms) {
    run_tool({"xdotool", "windowfocus", "--sync", window}, x);
    for (const std::string &k : keys)
      run_tool({"xdotool", "keydown", k}, x);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    for (const std::string &k : keys)
      run_tool({"xdotool", "keyup", k}, x);
  }
  std::string folder, client_folder;
  XServer x;
  Child host, client;
};

TEST_F(LiveHost, ItsRecordingReplaysIntoTheDigestsItLogged) {
  std::string window = start_with_window();
  ASSERT_FALSE(window.empty()) << host.out << host.err;
  // F1 until play has begun: the digest log starts with the first frame.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
  while (logged_lines() < 20 && std::chrono::steady_clock::now() < deadline) {
    press_key(x, window, "F1", 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  ASSERT_GE(logged_lines(), 20u) << "the match began";
  // The profile's keys: arrows walk, L fires, K jumps.
  hold(window, {"Right", "l"}, 800);
  hold(window, {"Left", "k"}, 500);
  hold(window, {"Up", "l"}, 600);
  hold(window, {"k", "Right"}, 400);
  size_t before_escape = logged_lines();
  ASSERT_EQ(leave_with_escape(x, window, host, 7000), 0) << host.out << host.err;

  std::vector<std::string> logged = lines_of(read_file(dir + "/live.digests"));
  ASSERT_GE(logged.size(), before_escape);
  EXPECT_EQ(logged.size() % 2, 1u) << "the log ends with an even frame";
  std::string recording = read_file(dir + "/live.rec");
  ASSERT_EQ(recording.rfind("level Default\nplayer 0 Player 0 1 6 8 2 4\nplayers 1\nlocal 0\n", 0), 0u) << recording;
  // The keys reached the recording: Right with Fire (0x12), Left with Jump (0x09).
  EXPECT_NE(recording.find("exchange 12\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find("exchange 09\n"), std::string::npos) << recording;

  // The match was played, not only recorded: the replayed worm walked and fired.
  ASSERT_EQ(replay({folder, dir + "/live.rec"}), 0) << child.err;
  EXPECT_NE(child.out.find("\nwobj "), std::string::npos) << "a projectile flew";
  size_t first_x = child.out.find(" x="), last_x = child.out.rfind("\nworm 0 ");
  ASSERT_NE(first_x, std::string::npos);
  ASSERT_NE(last_x, std::string::npos);
  auto x_at = [&](size_t from) { return std::stoi(child.out.substr(child.out.find(" x=", from) + 3)); };
  EXPECT_NE(x_at(first_x - 1), x_at(last_x)) << "the worm moved";

  ASSERT_EQ(replay({"--digests", folder, dir + "/live.rec"}), 0) << child.err;
  std::vector<std::string> replayed = lines_of(child.out);
  ASSERT_EQ(replayed.size(), logged.size());
  for (size_t f = 0; f < logged.size(); f++)
    ASSERT_EQ(replayed[f], logged[f]) << "frame " << f;
}

// The player file as the launcher writes it when Fire is bound to L-Ctrl (key number 105 in the
// player file's numbering; the launcher's own tests show it writes exactly that): the real game
// fires with L-Ctrl.
TEST_F(LiveHost, AFireKeyBoundToLeftCtrlFiresWithLeftCtrl) {
  std::string player = read_file(folder + "/Player.cfg");
  size_t at = player.find("KeyFire=12");
  ASSERT_NE(at, std::string::npos) << player;
  player.replace(at, 10, "KeyFire=105");
  write_text(folder + "/Player.cfg", player);
  std::string window = start_with_window();
  ASSERT_FALSE(window.empty()) << host.out << host.err;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
  while (logged_lines() < 20 && std::chrono::steady_clock::now() < deadline) {
    press_key(x, window, "F1", 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  ASSERT_GE(logged_lines(), 20u) << "the match began";
  hold(window, {"Control_L"}, 800);
  ASSERT_EQ(leave_with_escape(x, window, host, 7000), 0) << host.out << host.err;

  std::string recording = read_file(dir + "/live.rec");
  EXPECT_NE(recording.find("exchange 02\n"), std::string::npos) << "Fire alone reached the exchange";
  ASSERT_EQ(replay({folder, dir + "/live.rec"}), 0) << child.err;
  EXPECT_NE(child.out.find("\nwobj "), std::string::npos) << "a projectile flew";
}

// Keys are read by their place on the keyboard, as the launcher binds them: each of the seven
// controls bound to a key by its place (the player file's number of that place) acts when the key
// at that place is pressed, and the key left of 1, which has no place, acts as none, under an
// English, a German and a French layout, each in force as the game starts and each put in force
// while it runs. Among them are keys the window system would otherwise name after another place
// (the key left of Enter) and keys whose symbol moves with the layout (Z, Q, minus).
TEST_F(LiveHost, KeysAreReadByTheirPlaceWhateverTheLayout) {
  struct Control {
    const char *key; // in the player file
    int number;      // the place's number
    int keycode;     // the key at that place
    int bit;         // in the input byte
  };
  const Control controls[] = {{"KeyJump", 26, 52, 0x01}, {"KeyFire", 60, 51, 0x02},  {"KeyChange", 17, 24, 0x04},
                              {"KeyLeft", 61, 20, 0x08}, {"KeyRight", 70, 94, 0x10}, {"KeyUp", 74, 61, 0x20},
                              {"KeyDown", 66, 35, 0x40}};
  const int no_place_keycode = 49; // left of 1: ` under English, ^ under German, ² under French
  std::string player = read_file(folder + "/Player.cfg");
  for (const Control &c : controls) {
    size_t at = player.find(std::string(c.key) + "=");
    ASSERT_NE(at, std::string::npos) << c.key;
    size_t end = player.find_first_of("\r\n", at);
    player.replace(at, end - at, std::string(c.key) + "=" + std::to_string(c.number));
  }
  write_text(folder + "/Player.cfg", player);
  // The layout the server has in force, as the game sees it: asked while the game is connected.
  auto layout_in_force = [&] {
    std::istringstream query(run_tool({"setxkbmap", "-query"}, x));
    std::string name, value;
    while (query >> name >> value)
      if (name == "layout:")
        return value;
    return std::string();
  };
  auto use_layout = [&](const char *layout) {
    int status = -1;
    run_tool({"setxkbmap", layout}, x, &status);
    ASSERT_EQ(status, 0) << layout;
  };
  // Every key once, in order, the key without a place among them.
  auto press_every_key = [&](const std::string &window) {
    hold(window, {std::to_string(no_place_keycode)}, 300);
    for (const Control &c : controls)
      hold(window, {std::to_string(c.keycode)}, 300);
  };
  struct Row {
    const char *at_start, *while_running;
  } rows[] = {{"us", "de"}, {"de", "fr"}, {"fr", "us"}};
  for (const Row &row : rows) {
    SCOPED_TRACE(std::string(row.at_start) + " then " + row.while_running);
    use_layout(row.at_start);
    std::remove((dir + "/live.digests").c_str());
    std::string window = start_with_window();
    ASSERT_FALSE(window.empty()) << host.out << host.err;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (logged_lines() < 20 && std::chrono::steady_clock::now() < deadline) {
      press_key(x, window, "F1", 100);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ASSERT_GE(logged_lines(), 20u) << "the match began";
    ASSERT_EQ(layout_in_force(), row.at_start);
    press_every_key(window);
    use_layout(row.while_running);
    ASSERT_EQ(layout_in_force(), row.while_running);
    press_every_key(window);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(leave_with_escape(x, window, host, 7000), 0) << host.out << host.err;
    // The input bytes the keys made, in order, each held byte once: every control alone, by the
    // key at its place, in the order pressed, and nothing from the key without a place.
    std::vector<int> made, expected;
    std::istringstream recording(read_file(dir + "/live.rec"));
    std::string line;
    while (std::getline(recording, line)) {
      if (line.rfind("exchange ", 0) != 0)
        continue;
      int byte = std::stoi(line.substr(9), nullptr, 16);
      if (byte != 0 && (made.empty() || made.back() != byte))
        made.push_back(byte);
    }
    for (int round = 0; round < 2; round++)
      for (const Control &c : controls)
        expected.push_back(c.bit);
    EXPECT_EQ(made, expected);
  }
}

// A host and a client in one match: each one's recording replays into its own digest log, and
// the two logs agree frame by frame for as long as both played.
TEST_F(LiveHost, AndItsClientLogTheSameWorldAndBothReplayIntoTheirLogs) {
  client_folder = make_game_folder();
  std::string settings = read_file(client_folder + "/Grubo!.cfg");
  write_text(client_folder + "/Grubo!.cfg", "[grubo!]\nFullScreen=0\nStretch=0\nWindowScale=1\n" + settings);
  std::string host_window = start_with_window(host, folder, "host");
  ASSERT_FALSE(host_window.empty()) << host.out << host.err;
  std::string client_window = start_with_window(client, client_folder, "client", {"127.0.0.1"}, host_window);
  ASSERT_FALSE(client_window.empty()) << client.out << client.err;
  run_tool({"xdotool", "windowmove", "--sync", client_window, "400", "300"}, x);
  // Seated: the host's status screen shows the client's worm in row 1 as its own in row 0.
  auto client_seated = [&] {
    WindowImage shot;
    if (!grab_window(x, host_window, shot) || shot.width != 320)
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
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
  while (!client_seated() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(client_seated()) << "the client joined";
  deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
  while ((logged_lines("host") < 20 || logged_lines("client") < 20) && std::chrono::steady_clock::now() < deadline) {
    if (logged_lines("host") == 0)
      press_key(x, host_window, "F1", 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  ASSERT_GE(logged_lines("client"), 20u) << "both play";
  hold(client_window, {"Left", "l"}, 700);
  hold(host_window, {"Right", "k"}, 500);
  ASSERT_EQ(leave_with_escape(x, client_window, client, 7000), 0) << client.out << client.err;
  ASSERT_EQ(leave_with_escape(x, host_window, host, 7000), 0) << host.out << host.err;

  std::string client_recording = read_file(dir + "/client.rec");
  EXPECT_EQ(client_recording.rfind("level Default\nplayer 0 Player 0 1 6 8 2 4\nplayer 1 Player 0 1 6 8 2 4\n"
                                   "players 2\nlocal 1\n",
                                   0),
            0u)
      << client_recording;
  // The host saw the client leave before it did: its recording says when.
  EXPECT_NE(read_file(dir + "/host.rec").find("\nquit 1\nexchange "), std::string::npos);
  std::vector<std::string> logs[2];
  const std::pair<const char *, std::string> peers[2] = {{"host", folder}, {"client", client_folder}};
  for (int i = 0; i < 2; i++) {
    SCOPED_TRACE(peers[i].first);
    logs[i] = lines_of(read_file(dir + "/" + peers[i].first + ".digests"));
    ASSERT_EQ(replay({"--digests", peers[i].second, dir + "/" + peers[i].first + ".rec"}), 0) << child.err;
    EXPECT_EQ(lines_of(child.out), logs[i]);
  }
  size_t common = std::min(logs[0].size(), logs[1].size());
  ASSERT_GE(common, 20u);
  for (size_t f = 0; f < common; f++)
    ASSERT_EQ(logs[0][f], logs[1][f]) << "the peers part at frame " << f;

  // Each peer also recorded the match into its own recordings folder, with the header lines, and
  // that recording replays into the same digests.
  std::string folder_recordings[2];
  for (int i = 0; i < 2; i++) {
    SCOPED_TRACE(peers[i].first);
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(peers[i].second + "/recordings"))
      if (e.path().extension() == ".rec")
        names.push_back(e.path().string());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_regular_file(peers[i].second + "/recordings/index.txt")) << "remembered as its own";
    EXPECT_NE(names[0].find("_Default.rec"), std::string::npos) << names[0];
    folder_recordings[i] = names[0];
    std::string text = read_file(names[0]);
    EXPECT_NE(text.find(std::string("\nversion ") + GRUBO_VERSION + "\ncontent "), std::string::npos) << text;
    EXPECT_NE(text.find("\ndate 20"), std::string::npos) << text;
    ASSERT_EQ(replay({"--digests", peers[i].second, names[0]}), 0) << child.err;
    EXPECT_EQ(lines_of(child.out), logs[i]);
  }
  // The two recordings of one match: nothing differs where both played.
  EXPECT_EQ(replay({"--compare", folder, folder_recordings[0], folder_recordings[1]}), 0) << child.out << child.err;
  EXPECT_NE(child.out.find("no difference in " + std::to_string(common) + " frames\n"), std::string::npos) << child.out;
  EXPECT_EQ(replay({"--compare", dir + "/host.digests", dir + "/client.digests"}), 0) << child.out << child.err;

  // In a folder whose first weapon does more damage the host's recording is refused in one line,
  // and the comparison says so first.
  std::string changed = make_game_folder();
  std::string settings_text = read_file(changed + "/Grubo!.cfg");
  size_t at = settings_text.find("Damage=", settings_text.find("[Weapon.0]"));
  ASSERT_NE(at, std::string::npos);
  settings_text.insert(at + 7, "1");
  write_text(changed + "/Grubo!.cfg", "[grubo!]\nFullScreen=0\nStretch=0\n" + settings_text);
  int refused = replay({changed, folder_recordings[0]});
  int compared = -1, watched = -1;
  std::string refusal = child.err, comparison;
  if (refused == 1) {
    compared = replay({"--compare", changed, folder_recordings[0], folder_recordings[1]});
    comparison = child.out;
    // The window refuses it as well, in one line, and ends.
    watched = run_game_to_end(
        client,
        [&] {
          return start_game(changed, "refused", {"-replay", folder_recordings[0]});
        },
        60000);
  }
  remove_folder(changed);
  EXPECT_EQ(watched, 1) << client.out << client.err;
  EXPECT_NE(last_line(client.out).find(": recorded with other content: the definitions differ (fingerprint "),
            std::string::npos)
      << client.out;
  EXPECT_EQ(refused, 1);
  EXPECT_NE(last_line(refusal).find(": recorded with other content: the definitions differ (fingerprint "),
            std::string::npos)
      << refusal;
  EXPECT_EQ(compared, 1);
  EXPECT_EQ(
      comparison.rfind("content: A was recorded with other content than this folder's: the definitions differ", 0), 0u)
      << comparison;

  // Each recording played back in the window, following one player, then the other, then the
  // next with Page Down: the digests logged meanwhile are the recording's, and F12 pictures show
  // the level, and the progress line at the foot of the log strip.
  for (int i = 0; i < 2; i++) {
    SCOPED_TRACE(peers[i].first);
    const std::string &game_folder = peers[i].second;
    std::string name = std::string("watch-") + peers[i].first;
    std::string window = start_with_window(host, game_folder, name, {"-replay", folder_recordings[i]});
    ASSERT_FALSE(window.empty()) << host.out << host.err;
    auto begun = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (logged_lines(name) < 4 && std::chrono::steady_clock::now() < begun)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (const char *key : {"1", "F12", "2", "F12", "Next", "F12"}) {
      press_key(x, window, key, 150);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    auto played = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (logged_lines(name) < logs[i].size() && std::chrono::steady_clock::now() < played)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(leave_with_escape(x, window, host, 7000), 0) << host.out << host.err;
    EXPECT_EQ(lines_of(read_file(dir + "/" + name + ".digests")), logs[i]);
    std::vector<std::string> shots;
    for (const auto &e : std::filesystem::directory_iterator(game_folder))
      if (e.path().filename().string().rfind("screen-", 0) == 0)
        shots.push_back(e.path().string());
    ASSERT_EQ(shots.size(), 3u);
    // The worms' own colours: those of the worm sheet that none of the level's pictures has.
    std::set<int> worm_colours, level_colours;
    for (const char *image : {"data/worm.bmp", "lev/Default/level.bmp", "lev/Default/back.bmp"}) {
      BITMAP *b = load_bitmap((game_folder + "/" + image).c_str(), nullptr);
      ASSERT_NE(b, nullptr) << image;
      for (int py = 0; py < b->h; py++)
        for (int px = 0; px < b->w; px++)
          (image[0] == 'd' ? worm_colours : level_colours).insert(getpixel(b, px, py) & 0xFFFFFF);
      destroy_bitmap(b);
    }
    for (int c : level_colours)
      worm_colours.erase(c);
    worm_colours.erase(0xFF00FF);
    int pictures_with_worms = 0;
    for (const std::string &path : shots) {
      BITMAP *b = load_bitmap(path.c_str(), nullptr);
      ASSERT_NE(b, nullptr) << path;
      std::set<int> colours;
      int worm_pixels = 0;
      for (int py = 0; py < 150; py++)
        for (int px = 0; px < 320; px++) {
          colours.insert(getpixel(b, px, py));
          worm_pixels += worm_colours.count(getpixel(b, px, py) & 0xFFFFFF) != 0;
        }
      pictures_with_worms += worm_pixels >= 8;
      int progress_lit = 0;
      for (int py = 194; py < 200; py++)
        for (int px = 0; px < 320; px++)
          progress_lit += getpixel(b, px, py) != 0;
      EXPECT_GT(colours.size(), 30u) << path << ": the level is drawn";
      EXPECT_GT(progress_lit, 150) << path << ": the progress line";
      destroy_bitmap(b);
      std::remove(path.c_str());
    }
    EXPECT_EQ(pictures_with_worms, 3) << "a worm in every picture";
  }
}

// Two recordings whose input bytes differ in one exchange: the comparison names that exchange's
// frame and the worm field it changed; equal recordings find nothing.
TEST_F(ReplayProgram, CompareNamesTheFrameWhereTwoRecordingsPart) {
  Recording a = battle_recording("Default", 8, 400, 21);
  save_recording(dir + "/a.rec", a);
  Recording b = a;
  b.inputs[100 * 8 + 6] ^= 0x10; // worm 6's Right in exchange 100: frame 201
  save_recording(dir + "/b.rec", b);
  ASSERT_EQ(replay({"--compare", GRUBO_RUN_DIR, dir + "/a.rec", dir + "/a.rec"}), 0) << child.out << child.err;
  EXPECT_EQ(child.out, "no difference in 801 frames\n");
  ASSERT_EQ(replay({"--compare", GRUBO_RUN_DIR, dir + "/a.rec", dir + "/b.rec"}), 1) << child.out << child.err;
  EXPECT_EQ(child.out.rfind("frame 201: the worlds differ (digest ", 0), 0u) << child.out;
  EXPECT_NE(child.out.find("\nexchange 100 (frame 201) inputs: "), std::string::npos) << child.out;
  EXPECT_NE(child.out.find("\nworm 6 controls[4]: "), std::string::npos) << child.out;
  // The digest logs of the two part at the same frame.
  for (const char *name : {"a", "b"}) {
    ASSERT_EQ(replay({"--digests", GRUBO_RUN_DIR, dir + "/" + name + ".rec"}), 0) << child.err;
    write_text(dir + "/" + name + ".digests", child.out);
  }
  ASSERT_EQ(replay({"--compare", dir + "/a.digests", dir + "/b.digests"}), 1) << child.out << child.err;
  EXPECT_EQ(child.out.rfind("frame 201: digest ", 0), 0u) << child.out;
  // Wrong arguments and unreadable files.
  EXPECT_EQ(replay({"--compare", dir + "/a.digests"}), 2);
  EXPECT_EQ(replay({"--compare", dir + "/a.digests", dir + "/missing"}), 2);
  EXPECT_EQ(child.err, "grubo-replay: " + dir + "/missing: No such file or directory\n");
  EXPECT_EQ(replay({"--compare", dir + "/a.digests", dir + "/a.rec"}), 2);
  EXPECT_EQ(child.err, "grubo-replay: B line 1: not FRAME DIGEST\n");
}

} // namespace
