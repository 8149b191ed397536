// Computer players in real games under Xvfb: a playing host with three and a client, and a
// dedicated server with two and two clients. Every peer simulates the same world (their digest
// logs agree frame by frame), and the computer players' bytes, decided on the server, reach the
// clients' recordings like anyone's.
#include "game_peers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Bytes of `slot` in every exchange line of a recording with `count` players.
std::vector<int> slot_bytes(const std::string &recording, int slot) {
  // Exchange lines hold one hexadecimal byte per slot: for "exchange 10 00 0a", slot 2 gives 10. A
  // line with too few words adds nothing.
  std::vector<int> bytes;
  for (const std::string &line : lines_of(recording)) {
    if (line.rfind("exchange ", 0) != 0)
      continue;
    std::istringstream words(line.substr(9));
    std::string word;
    for (int i = 0; words >> word; i++)
      if (i == slot)
        bytes.push_back(std::stoi(word, nullptr, 16));
  }
  return bytes;
}

class ComputerPlayers : public GamePeers<3> {
protected:
  size_t frames_logged(int p) { return lines_of(read_file(digests(p))).size(); }
  bool wait_frames(int p, size_t n, int seconds) {
    auto until = Clock::now() + std::chrono::seconds(seconds);
    while (frames_logged(p) < n && Clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return frames_logged(p) >= n;
  }
  // Whether the status screen of `p` shows rows 0 to rows - 1 all seated alike (team 0, fire cone).
  bool rows_seated(int p, int rows) {
    WindowImage shot;
    if (!grab_window(x, window[p], shot) || shot.width != 320)
      return false;
    int lit = 0;
    for (int row = 1; row < rows; row++)
      for (int py = 0; py < 18; py++)
        for (int px = 10; px < 34; px++) {
          if (shot.at(px, 26 + py) != shot.at(px, 26 + 20 * row + py))
            return false;
          lit += shot.at(px, 26 + py) != 0;
        }
    return lit > 10;
  }
  void expect_in_step(int p, int q) {
    std::vector<std::string> a = lines_of(read_file(digests(p)));
    std::vector<std::string> b = lines_of(read_file(digests(q)));
    size_t common = std::min(a.size(), b.size());
    EXPECT_GT(common, 200u);
    size_t first_difference = common;
    for (size_t i = 0; i < common && first_difference == common; i++)
      if (a[i] != b[i])
        first_difference = i;
    EXPECT_EQ(first_difference, common) << "peers " << p << " and " << q;
  }
  void leave(int p) {
    if (wait_child(peer[p], 0) >= 0)
      return;
    EXPECT_EQ(leave_with_escape(x, window[p], peer[p]), 0) << output();
  }
};

TEST_F(ComputerPlayers, AHostWithThreeAndAClientSimulateTheSameWorld) {
  make_folder(0, "Bots=3\nBotSkill=2", "Hostess");
  make_folder(1, "", "Guest");
  window[0] = start_with_window(0, {});
  ASSERT_FALSE(window[0].empty()) << output();
  window[1] = start_with_window(1, {"127.0.0.1"});
  ASSERT_FALSE(window[1].empty()) << output();
  // Both windows share one screen; moved to 400, 300, the client's is clear of a 320 x 200 window
  // in the top left corner.
  run_tool({"xdotool", "windowmove", "--sync", window[1], "400", "300"}, x);
  auto deadline = Clock::now() + std::chrono::seconds(40);
  while (!rows_seated(0, 2) && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // The match must not be started before the client has a seat, so F1 waits for this.
  ASSERT_TRUE(rows_seated(0, 2)) << "the client joined\n" << output();
  press_key(x, window[0], "F1");
  for (int p = 0; p < 2; p++)
    ASSERT_TRUE(wait_frames(p, 400, 60)) << "peer " << p << " plays ten seconds\n" << output();
  leave(1);
  leave(0);
  // Both programs have ended by now, so their logs and recordings are complete.
  expect_in_step(0, 1);
  // The three computer players took slots 7, 6 and 5 and played: the host's recording marks them,
  // and their bytes reached the client like anyone's.
  std::string host_rec = read_file(folder[0] + "/match.rec"), client_rec = read_file(folder[1] + "/match.rec");
  for (int slot : {7, 6, 5}) {
    SCOPED_TRACE(slot);
    // The line holds the slot and then the skill: "bot 7 2" for slot 7 with BotSkill=2.
    EXPECT_NE(host_rec.find("bot " + std::to_string(slot) + " 2\n"), std::string::npos) << host_rec.substr(0, 400);
    EXPECT_NE(client_rec.find("\nplayer " + std::to_string(slot) + " "), std::string::npos);
    std::vector<int> bytes = slot_bytes(client_rec, slot);
    // A slot without bytes in the recording gives an empty list and fails here as well.
    EXPECT_GT(std::count_if(bytes.begin(), bytes.end(), [](int b) { return b != 0; }), 20) << "it acted";
  }
  // The leading line break ties the match to the start of a line.
  EXPECT_EQ(client_rec.find("\nbot "), std::string::npos) << "a client cannot tell them from people";
}

TEST_F(ComputerPlayers, ADedicatedServerWithTwoAndTwoClientsAllSimulateTheSameWorld) {
  make_folder(0, "Bots=2\nBotSkill=1", "Server");
  make_folder(1, "", "Ann");
  make_folder(2, "", "Bob");
  SpawnOptions o;
  o.cwd = folder[0];
  // Started without start_game because the server gets no display. It is given no recording path
  // either, so the bytes are checked in a client's recording.
  o.env = {"DISPLAY=", "GRUBO_DIGEST_LOG=" + folder[0] + "/digests.log"};
  peer[0] = spawn_child({folder[0] + "/Grubo!", "-dedicated"}, o);
  // The clients connect to this machine at once, so the server has to be up before they start.
  ASSERT_TRUE(wait_for_output(peer[0], "2 computer players will join", 30000)) << output();
  window[1] = start_with_window(1, {"127.0.0.1"});
  ASSERT_FALSE(window[1].empty()) << output();
  window[2] = start_with_window(2, {"127.0.0.1"});
  ASSERT_FALSE(window[2].empty()) << output();
  run_tool({"xdotool", "windowmove", "--sync", window[2], "400", "300"}, x);
  auto deadline = Clock::now() + std::chrono::seconds(40);
  while (!rows_seated(1, 2) && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(rows_seated(1, 2)) << "both clients joined\n" << output();
  // The server has no window, so the match is started from the first client's.
  press_key(x, window[1], "F1");
  for (int p = 1; p < PEERS; p++)
    ASSERT_TRUE(wait_frames(p, 400, 60)) << "peer " << p << " plays\n" << output();
  leave(2);
  leave(1);
  expect_in_step(1, 2);
  expect_in_step(0, 1); // the server's own world, which its computer players think on
  std::string rec = read_file(folder[1] + "/match.rec");
  for (int slot : {7, 6}) {
    std::vector<int> bytes = slot_bytes(rec, slot);
    EXPECT_GT(std::count_if(bytes.begin(), bytes.end(), [](int b) { return b != 0; }), 20)
        << "the dedicated server's computer player in slot " << slot << " acted";
  }
  // A negative result means the process is still running; TearDown ends it.
  EXPECT_LT(wait_child(peer[0], 0), 0) << "the server opened a fresh lobby and waits";
}

} // namespace
