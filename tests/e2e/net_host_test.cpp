// A playing host under Xvfb: its port, the slots it hands out, its own F1, and a real client
// that joins, plays in lock-step and leaves.
#include "process.h"
#include "raw_peer.h"

#include "core/exit_status.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

namespace fs = std::filesystem;

namespace {

class NetHost : public testing::Test {
protected:
  void SetUp() override {
    host_folder = make_game_folder();
    put_settings_first(host_folder, "FullScreen=0\nStretch=0\nWindowScale=1");
    x = start_xvfb();
    ASSERT_GE(x.display, 0);
  }
  void TearDown() override {
    kill_child(host);
    kill_child(client);
    stop_xvfb(x);
    remove_folder(host_folder);
    remove_folder(client_folder);
  }
  Child start_game(const std::string &folder, const std::vector<std::string> &args = {}) {
    std::vector<std::string> argv = {folder + "/Grubo!"};
    argv.insert(argv.end(), args.begin(), args.end());
    SpawnOptions o;
    o.cwd = folder;
    o.env.push_back("DISPLAY=" + x.name());
    return spawn_child(argv, o);
  }
  // Starts a game and waits for its window (one other than `except`).
  std::string start_with_window(Child &c, const std::string &folder, const std::vector<std::string> &args,
                                const std::string &except = "", int ms = 40000) {
    return start_game_window(
        c, [&] { return start_game(folder, args); }, x, {except}, ms);
  }
  std::string host_folder, client_folder;
  XServer x;
  Child host, client;
};

TEST_F(NetHost, AHostWhosePortIsTakenEndsWithTheSpawnMessage) {
  int blocker = socket(AF_INET, SOCK_STREAM, 0);
  int on = 1; // earlier tests' connections may still linger on the port
  setsockopt(blocker, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  struct sockaddr_in at = {};
  at.sin_family = AF_INET;
  at.sin_port = htons(2778);
  at.sin_addr.s_addr = htonl(INADDR_ANY);
  ASSERT_EQ(bind(blocker, reinterpret_cast<struct sockaddr *>(&at), sizeof at), 0);
  ASSERT_EQ(listen(blocker, 1), 0);
  EXPECT_EQ(run_game_to_end(
                host, [&] { return start_game(host_folder); }, 30000),
            GAME_EXIT_CANNOT_HOST);
  EXPECT_EQ(last_line(host.out), "Error spawning serv0r");
  EXPECT_EQ(all_but_last_line(host.out).find("Error"), std::string::npos) << "one fatal message";
  EXPECT_EQ(reason_line(host.err),
            "Grubo!: cannot host a game: TCP port 2778 is in use by another program (another game on this computer?)");
  close(blocker);
}

TEST_F(NetHost, AClientThatCannotConnectEndsWithTheConnectMessageAndSaysWhy) {
  // Nothing listens, and "-Dedicated" is not the dedicated switch but an address.
  // A name the name service must be asked about is not found where it answers, and cannot be
  // looked up where it does not (this test's own network has none).
  const std::string unknown = "Grubo!: cannot join no-such-host.invalid: the name ";
  struct Row {
    const char *address;
    int status;
    std::vector<std::string> reasons; // one of these
  } rows[] = {
      {"127.0.0.1", GAME_EXIT_REFUSED, {"Grubo!: cannot join 127.0.0.1: no game at that address (Connection refused)"}},
      {"-Dedicated", GAME_EXIT_NAME_NOT_FOUND, {"Grubo!: cannot join -Dedicated: the name was not found"}},
      {"no-such-host.invalid",
       GAME_EXIT_NAME_NOT_FOUND,
       {unknown + "was not found", unknown + "could not be looked up (no answer from the name service)"}},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.address);
    EXPECT_EQ(run_game_to_end(
                  client, [&] { return start_game(host_folder, {r.address}); }, 30000),
              r.status);
    EXPECT_EQ(last_line(client.out), "Error connecting to serv0r");
    EXPECT_EQ(all_but_last_line(client.out).find("Error"), std::string::npos) << "one fatal message";
    EXPECT_NE(std::find(r.reasons.begin(), r.reasons.end(), reason_line(client.err)), r.reasons.end()) << client.err;
    kill_child(client);
  }
}

TEST_F(NetHost, SlotsFromOneUpwardAndOnlyTheHostsOwnF1Starts) {
  std::string window = start_with_window(host, host_folder, {});
  drain(host);
  ASSERT_FALSE(window.empty()) << host.out << host.err;
  RawPeer a, b, c;
  // The welcome of the first newcomer: the host's PlayerInfo and PlayerWeapons, LevelName,
  // GameSettings; then its own seat.
  ASSERT_TRUE(a.connect_when_listening(30000));
  Bytes welcome = a.take(24 + 7 + 22 + 3);
  ASSERT_EQ(welcome.size(), 56u);
  EXPECT_EQ(welcome[0], 0x01);
  EXPECT_EQ(welcome[1], 0) << "the host sits in slot 0";
  EXPECT_EQ(welcome[24], 0x04);
  EXPECT_EQ(welcome[31], 0x00);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(&welcome[32])), "Default");
  EXPECT_EQ(welcome[53], 0x08);
  a.send_bytes(join_name(0, "Alpha"));
  Bytes seat = a.take(24 + 2 + 2);
  ASSERT_EQ(seat.size(), 28u);
  EXPECT_EQ(seat[1], 1);
  EXPECT_EQ(seat[25], 2) << "PlayerCount";
  EXPECT_EQ(seat[27], 1) << "YourSlot";
  a.send_bytes(join_weapons(1, 2, 3, 4, 5));
  ASSERT_EQ(a.take(7).size(), 7u);
  int slot_b = -1, slot_c = -1;
  for (auto [peer, slot] : {std::pair{&b, &slot_b}, std::pair{&c, &slot_c}}) {
    ASSERT_TRUE(peer->connect_to_server());
    size_t seated = slot == &slot_b ? 2 : 3;
    Bytes w = peer->take(31 * seated + 25);
    ASSERT_EQ(w.size(), 31 * seated + 25);
    peer->send_bytes(join_name(0, "P"));
    Bytes s = peer->take(28);
    ASSERT_EQ(s.size(), 28u);
    *slot = s[27];
    peer->send_bytes(join_weapons(1, 2, 3, 4, 5));
    ASSERT_EQ(peer->take(7).size(), 7u);
  }
  EXPECT_EQ(slot_b, 2);
  EXPECT_EQ(slot_c, 3);
  for (RawPeer *p : {&a, &b, &c})
    p->pending(300); // the later newcomers' announcements
  // A playing host ignores a client's StartRequest.
  a.send_bytes(Bytes{0x05});
  Bytes after_request = a.pending(1000);
  for (uint8_t byte : after_request)
    EXPECT_NE(byte, 0x05) << "no GameStart";
  // The host's own F1 starts: GameStart reaches every client.
  press_key(x, window, "F1");
  for (RawPeer *p : {&a, &b, &c}) {
    Bytes start = p->take(1, 10000);
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0], 0x05);
  }
}

TEST_F(NetHost, AHostAndAClientJoinPlayInLockStepAndLeaveWithZero) {
  client_folder = make_game_folder();
  put_settings_first(client_folder, "FullScreen=0\nStretch=0\nWindowScale=1");
  std::string host_window = start_with_window(host, host_folder, {});
  drain(host);
  ASSERT_FALSE(host_window.empty()) << host.out << host.err;
  std::string client_window = start_with_window(client, client_folder, {"127.0.0.1"}, host_window);
  drain(client);
  ASSERT_FALSE(client_window.empty()) << client.out << client.err;
  // Side by side: a window's pixels can only be read where no other window covers it.
  run_tool({"xdotool", "windowmove", "--sync", client_window, "400", "300"}, x);
  // Once the client is in the game the host's status screen shows its worm with the fire cone in
  // row 1 just as the host's own in row 0 (both play team 0).
  auto row_zero_repeated = [&] {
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
  while (!row_zero_repeated() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(row_zero_repeated()) << "the client joined";
  press_key(x, host_window, "F1");
  // F12 works only in play, so pressing it until a picture appears also waits out the loading.
  // Frames advance on both only while every exchange completes: two pictures a second apart
  // show each one's frame counter moving on by about a second's frames.
  auto picture = [&](const std::string &window, const std::string &folder, size_t count) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (screenshot_frames(folder).size() < count && std::chrono::steady_clock::now() < until) {
      press_key(x, window, "F12", 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return screenshot_frames(folder).size() == count;
  };
  for (size_t count : {1u, 2u}) {
    ASSERT_TRUE(picture(host_window, host_folder, count)) << "the host plays";
    ASSERT_TRUE(picture(client_window, client_folder, count)) << "the client plays";
    if (count == 1)
      std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  }
  for (const std::string &folder : {host_folder, client_folder}) {
    SCOPED_TRACE(folder);
    std::vector<int> frames = screenshot_frames(folder);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_GT(frames[1] - frames[0], 20) << "frames went on";
  }
  EXPECT_LT(wait_child(host, 0), 0);
  EXPECT_LT(wait_child(client, 0), 0);
  EXPECT_EQ(leave_with_escape(x, client_window, client), 0) << client.out << client.err;
  EXPECT_EQ(leave_with_escape(x, host_window, host), 0) << host.out << host.err;
}

// The status screen's notice line (below the slot rows) in a 320x200 window: '#' for each lit
// pixel, '.' for each dark one; "" without a picture.
std::string notice_line(const XServer &x, const std::string &window) {
  WindowImage shot;
  if (!grab_window(x, window, shot) || shot.width != 320 || shot.height < 200)
    return "";
  std::string line;
  for (int py = 186; py < 192; py++)
    for (int px = 10; px < 10 + 4 * 64; px++)
      line += shot.at(px, py) != 0 ? '#' : '.';
  return line;
}

TEST_F(NetHost, AClientInTheLobbyWhoseServerGoesSaysSoOnItsScreenAndLeavesOnEscape) {
  client_folder = make_game_folder();
  put_settings_first(client_folder, "FullScreen=0\nStretch=0\nWindowScale=1");
  std::string host_window = start_with_window(host, host_folder, {});
  ASSERT_FALSE(host_window.empty()) << host.out << host.err;
  std::string client_window = start_with_window(client, client_folder, {"127.0.0.1"}, host_window);
  ASSERT_FALSE(client_window.empty()) << client.out << client.err;
  run_tool({"xdotool", "windowmove", "--sync", client_window, "400", "300"}, x);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  const std::string before = notice_line(x, client_window);
  EXPECT_GT(std::count(before.begin(), before.end(), '#'), 40) << "what to press, while the server is there";

  kill_child(host);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::string after;
  while ((after = notice_line(x, client_window)) == before && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_NE(after, before) << "the notice says the server is lost";
  EXPECT_GT(std::count(after.begin(), after.end(), '#'), 40);
  EXPECT_TRUE(wait_for_output(client, "Connection to serv0r lost...", 1000)) << client.out;
  EXPECT_LT(wait_child(client, 0), 0) << "it waits for Escape";
  EXPECT_EQ(leave_with_escape(x, client_window, client), 0) << client.out << client.err;
}

} // namespace
