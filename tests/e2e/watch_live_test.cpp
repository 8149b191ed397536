// Watching a match live, under Xvfb: a dedicated server with three computer players (and
// WatchDelay=5) and one client in play; a watcher from the lobby on, and one that joins 30 s after
// the start and catches up. Both show the client's frames, at least 5 s behind it; the second
// seeks back and to a kill and returns to the edge, and its log still holds only the match's own
// frames. Sixteen watch, the seventeenth is refused, one that stops reading is dropped while the
// client plays on undisturbed, and when the match ends both say so and keep a recording of it.
#include "game_peers.h"
#include "record/recording_index.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int WATCH_PORT = 2779;
constexpr int FPS = 40;

// A digest log's lines by frame: "FRAME DIGEST".
struct DigestLine {
  long frame;
  std::string digest;
};
std::vector<DigestLine> digest_lines(const std::string &path) {
  std::vector<DigestLine> out;
  for (const std::string &line : lines_of(read_file(path))) {
    size_t space = line.find(' ');
    if (space == std::string::npos || line.size() != space + 17)
      continue; // a line still being written
    out.push_back(DigestLine{std::stol(line.substr(0, space)), line.substr(space + 1)});
  }
  return out;
}

long last_frame(const std::string &path) {
  std::vector<DigestLine> lines = digest_lines(path);
  return lines.empty() ? -1 : lines.back().frame;
}

// A watcher of our own on the watch port: a connection the test reads, or leaves unread.
int raw_watcher(int receive_buffer = 0) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return -1;
  if (receive_buffer > 0)
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
  struct sockaddr_in to = {};
  to.sin_family = AF_INET;
  to.sin_port = htons(WATCH_PORT);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<struct sockaddr *>(&to), sizeof to) != 0) {
    close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, O_NONBLOCK);
  return fd;
}

// The flags of the server's LAN answer (UDP, the game port), or -1 when it gives none.
int lan_flags() {
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return -1;
  uint8_t query[64] = {'G', 'R', 'U', 'B', 'O', '?', 1};
  struct sockaddr_in to = {};
  to.sin_family = AF_INET;
  to.sin_port = htons(2778);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  struct timeval wait = {2, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  uint8_t answer[64];
  ssize_t n = -1;
  if (sendto(fd, query, sizeof query, 0, reinterpret_cast<struct sockaddr *>(&to), sizeof to) == sizeof query)
    n = recv(fd, answer, sizeof answer, 0);
  close(fd);
  return n == 57 ? answer[12] : -1;
}

// What waits on a raw watcher; "<closed>" appended at its end.
std::string drain_raw(int fd) {
  std::string got;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      got.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n == 0)
      got += "<closed>";
    return got;
  }
}

enum Peer { SERVER, CLIENT, EARLY, LATE };

class WatchLive : public GamePeers<4> {
protected:
  void TearDown() override {
    for (int fd : raw)
      close(fd);
    GamePeers::TearDown();
  }
  size_t count_in_output(int p, const std::string &text) {
    drain(peer[p]);
    size_t n = 0;
    for (size_t at = peer[p].out.find(text); at != std::string::npos; at = peer[p].out.find(text, at + 1))
      n++;
    return n;
  }
  // Keeps our own watchers read while waiting up to `ms` for `done`.
  bool wait_reading(const std::function<bool()> &done, int ms) {
    auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (!done() && Clock::now() < until) {
      for (size_t i = 0; i < raw.size(); i++)
        if (static_cast<int>(i) != unread)
          drain_raw(raw[i]);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
  }
  void hold(int p, const std::vector<std::string> &keys, int ms) {
    run_tool({"xdotool", "windowfocus", "--sync", window[p]}, x);
    for (const std::string &k : keys)
      run_tool({"xdotool", "keydown", k}, x);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    for (auto k = keys.rbegin(); k != keys.rend(); ++k)
      run_tool({"xdotool", "keyup", *k}, x);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  // Every line of watcher `p`'s digest log is the client's line of that frame; how often the log
  // goes back (a seek back runs frames again).
  int expect_only_the_clients_frames(int p, long *highest = nullptr) {
    std::vector<DigestLine> theirs = digest_lines(digests(CLIENT)), mine = digest_lines(digests(p));
    std::map<long, std::string> client;
    for (const DigestLine &l : theirs)
      client[l.frame] = l.digest;
    int wrong = 0, compared = 0;
    long previous = -1;
    int back = 0;
    jumps.clear();
    for (const DigestLine &l : mine) {
      if (l.frame != previous + 1)
        jumps += " " + std::to_string(previous) + "->" + std::to_string(l.frame);
      back += l.frame <= previous;
      previous = l.frame;
      auto c = client.find(l.frame);
      if (c == client.end())
        continue;
      compared++;
      if (c->second != l.digest && wrong++ < 3)
        ADD_FAILURE() << "watcher " << p << " frame " << l.frame << " differs from the client's";
    }
    EXPECT_GT(compared, 1000) << "watcher " << p;
    if (highest)
      *highest = mine.empty() ? -1 : mine.back().frame;
    return back;
  }

  std::vector<int> raw;
  int unread = -1;   // the raw watcher that stops reading
  std::string jumps; // where the last log compared went back (or skipped), "from->to"
};

TEST_F(WatchLive, WatchersFollowTheClientsFramesBehindItsDelayAndNeverSlowIt) {
  make_folder(SERVER, "Bots=3\nBotSkill=1\nWatchDelay=5", "Server");
  make_folder(CLIENT, "", "Ann");
  make_folder(EARLY, "", "Early");
  make_folder(LATE, "", "Late");
  SpawnOptions o;
  o.cwd = folder[SERVER];
  o.env = {"DISPLAY="};
  peer[SERVER] = spawn_child({folder[SERVER] + "/Grubo!", "-dedicated"}, o);
  ASSERT_TRUE(wait_for_output(peer[SERVER], "3 computer players will join", 30000)) << output();

  // A watcher from the lobby on: it waits for the match.
  window[EARLY] = start_with_window(EARLY, {"-watch", "127.0.0.1"});
  ASSERT_FALSE(window[EARLY].empty()) << output();
  ASSERT_TRUE(wait_for_output(peer[SERVER], "Watcher 1 joined from 127.0.0.1", 20000)) << output();

  window[CLIENT] = start_with_window(CLIENT, {"127.0.0.1"});
  ASSERT_FALSE(window[CLIENT].empty()) << output();
  run_tool({"xdotool", "windowmove", "--sync", window[CLIENT], "500", "0"}, x);
  auto started = Clock::now() + std::chrono::seconds(40);
  while (last_frame(digests(CLIENT)) < 0 && Clock::now() < started) {
    press_key(x, window[CLIENT], "F1", 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  ASSERT_GE(last_frame(digests(CLIENT)), 0) << "the client started the match\n" << output();

  // 30 s into the match the second watcher comes and catches up.
  ASSERT_TRUE(wait_reading([&] { return last_frame(digests(CLIENT)) >= 30 * FPS; }, 60000)) << output();
  window[LATE] = start_with_window(LATE, {"-watch", "127.0.0.1:2779"});
  ASSERT_FALSE(window[LATE].empty()) << output();
  run_tool({"xdotool", "windowmove", "--sync", window[LATE], "0", "300"}, x);
  ASSERT_TRUE(wait_for_output(peer[LATE], "Caught up in ", 20000)) << output();
  std::smatch caught;
  std::string late_out = peer[LATE].out;
  ASSERT_TRUE(std::regex_search(late_out, caught, std::regex("Caught up in ([0-9]+) ms: ([0-9]+) frames")));
  EXPECT_LE(std::stoi(caught[1]), 2000) << "catching up 30 s of match";
  EXPECT_GE(std::stoi(caught[2]), 25 * FPS) << "the match so far, 5 s held back";

  // WatchDelay=5: both watchers stay at least 5 s behind the client (the client's log is read
  // first, so the figure can only come out smaller than it is).
  for (int sample = 0; sample < 8; sample++) {
    long client = last_frame(digests(CLIENT));
    long early = last_frame(digests(EARLY)), late = last_frame(digests(LATE));
    EXPECT_GE(client - early, 5 * FPS) << "sample " << sample;
    EXPECT_GE(client - late, 5 * FPS) << "sample " << sample;
    EXPECT_LE(client - late, 7 * FPS) << "and keeps up: sample " << sample;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }

  // Fourteen more make sixteen; the seventeenth is told there is no room, and closed. The LAN
  // answer says whether one more may come.
  EXPECT_EQ(lan_flags() & (1 | 8), 1 | 8) << "a dedicated server that takes watchers";
  for (int i = 0; i < 14; i++)
    raw.push_back(raw_watcher());
  ASSERT_TRUE(wait_reading([&] { return count_in_output(SERVER, " joined from ") >= 16; }, 10000)) << output();
  EXPECT_EQ(lan_flags() & 8, 0) << "sixteen watch";
  int seventeenth = raw_watcher();
  ASSERT_GE(seventeenth, 0);
  std::string refused;
  auto closed = [&] { return refused.find("<closed>") != std::string::npos; };
  wait_reading(
      [&] {
        if (!closed())
          refused += drain_raw(seventeenth);
        return closed();
      },
      5000);
  close(seventeenth);
  EXPECT_EQ(refused, "# watch: full\n<closed>");
  EXPECT_TRUE(
      wait_reading([&] { return count_in_output(SERVER, "Watcher 17 from 127.0.0.1 refused: full") == 1; }, 3000))
      << output();

  // One of ours leaves, and one that never reads (its receive window as small as the kernel
  // allows) takes its place: it is dropped, and the client's frames keep their pace meanwhile.
  close(raw.back());
  raw.pop_back();
  ASSERT_TRUE(wait_reading([&] { return count_in_output(SERVER, " left") >= 1; }, 5000)) << output();
  unread = static_cast<int>(raw.size());
  raw.push_back(raw_watcher(1));
  auto stall_began = Clock::now();
  long client_before = last_frame(digests(CLIENT));
  ASSERT_TRUE(wait_reading([&] { return count_in_output(SERVER, "dropped: it stopped reading") >= 1; }, 15000))
      << output();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  double seconds = std::chrono::duration<double>(Clock::now() - stall_began).count();
  long played = last_frame(digests(CLIENT)) - client_before;
  // (A send that waited would have frozen it for seconds; a busy machine slows it a little.)
  EXPECT_GE(static_cast<double>(played), 0.75 * FPS * seconds) << played << " frames in " << seconds << " s";
  EXPECT_EQ(count_in_output(SERVER, "Waiting for"), 0u) << "nobody waited";
  EXPECT_EQ(count_in_output(SERVER, "dropped"), 1u) << output();

  // The late watcher seeks: 5 s back, 30 s back, on to the next kill, and back to the live edge.
  hold(LATE, {"Shift_L", "Left"}, 120);
  hold(LATE, {"Control_L", "Left"}, 120);
  hold(LATE, {"Down"}, 120);
  hold(LATE, {"End"}, 120);
  press_key(x, window[LATE], "F12", 120);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  long client_now = last_frame(digests(CLIENT)), late_now = last_frame(digests(LATE));
  EXPECT_GE(client_now - late_now, 5 * FPS);
  EXPECT_LE(client_now - late_now, 8 * FPS) << "back at the edge";

  // The client leaves: the match is over, and both watchers say so.
  ASSERT_EQ(leave_with_escape(x, window[CLIENT], peer[CLIENT]), 0) << output();
  EXPECT_TRUE(wait_for_output(peer[EARLY], "The serv0r ended the match.", 10000)) << output();
  EXPECT_TRUE(wait_for_output(peer[LATE], "The serv0r ended the match.", 10000)) << output();
  // The frames held back came too: End runs them.
  press_key(x, window[EARLY], "End", 120);
  press_key(x, window[LATE], "End", 120);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(leave_with_escape(x, window[EARLY], peer[EARLY]), 0) << output();
  EXPECT_EQ(leave_with_escape(x, window[LATE], peer[LATE]), 0) << output();

  // Every frame either watcher ran, once or again, is the client's frame; the early one never
  // went back.
  long highest = 0;
  EXPECT_EQ(expect_only_the_clients_frames(LATE, &highest), 2) << "two seeks back ran frames again:" << jumps;
  EXPECT_GE(highest, last_frame(digests(CLIENT)) - 2) << "it ran the match to its end";
  EXPECT_EQ(expect_only_the_clients_frames(EARLY, &highest), 0) << jumps;
  EXPECT_GE(highest, last_frame(digests(CLIENT)) - 2);

  // Each kept what it watched as a recording, which replays into the frames it logged.
  for (int p : {EARLY, LATE}) {
    SCOPED_TRACE(p);
    std::vector<std::string> kept;
    for (const auto &e : fs::directory_iterator(folder[p] + "/recordings"))
      if (e.path().filename() != RECORDING_INDEX_FILE) // the list of the program's own recordings
        kept.push_back(e.path().string());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(kept[0].find("_Pit.rec"), std::string::npos) << kept[0];
    EXPECT_EQ(read_file(kept[0]), read_file(folder[p] + "/match.rec"));
    Child replay = spawn_child({folder[p] + "/grubo-replay", "--digests", folder[p], kept[0]});
    ASSERT_EQ(wait_child(replay, 60000), 0) << replay.err;
    std::map<long, std::string> replayed;
    for (const std::string &line : lines_of(replay.out))
      replayed[std::stol(line.substr(0, line.find(' ')))] = line.substr(line.find(' ') + 1);
    int wrong = 0;
    for (const DigestLine &l : digest_lines(digests(p)))
      if (replayed[l.frame] != l.digest)
        wrong++;
    EXPECT_EQ(wrong, 0);
  }

  // The picture the late watcher took while it followed the match live: the level, and the
  // progress line at the foot of the log strip.
  std::vector<std::string> shots;
  for (const auto &e : fs::directory_iterator(folder[LATE]))
    if (e.path().filename().string().rfind("screen-", 0) == 0)
      shots.push_back(e.path().string());
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(fs::file_size(shots[0]), 54u + 320u * 200u * 3u);
}

} // namespace
