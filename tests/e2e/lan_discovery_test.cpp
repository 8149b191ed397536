// The real dedicated server asked over UDP on 127.0.0.1: what it answers in its lobby, with a
// player seated and in play, and how a flood of queries is answered while play goes on.
#include "process.h"
#include "raw_peer.h"

#include "net/lan.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// A UDP socket of the test's own, asking the game port on loopback.
struct Asker {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  Asker() = default;
  // Asking from a loopback address of its own (127.0.0.N): another sender to the server.
  explicit Asker(int n) {
    struct sockaddr_in from = {};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(INADDR_LOOPBACK + static_cast<uint32_t>(n - 1));
    if (bind(fd, reinterpret_cast<struct sockaddr *>(&from), sizeof from) != 0) {
      close(fd);
      fd = -1;
    }
  }
  ~Asker() { close(fd); }
  void send_raw(const Bytes &b) const {
    struct sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(GAME_PORT);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sendto(fd, b.data(), b.size(), 0, reinterpret_cast<struct sockaddr *>(&to), sizeof to);
  }
  void ask() const {
    Bytes q(LAN_QUERY_BYTES, 0);
    build_lan_query(q.data());
    send_raw(q);
  }
  // Every datagram that arrives until none has for `quiet_ms`.
  std::vector<Bytes> answers(int quiet_ms = 300) const {
    std::vector<Bytes> got;
    for (;;) {
      struct pollfd p = {fd, POLLIN, 0};
      if (poll(&p, 1, quiet_ms) <= 0)
        return got;
      uint8_t buffer[256];
      ssize_t r = recv(fd, buffer, sizeof buffer, 0);
      if (r < 0)
        return got;
      got.emplace_back(buffer, buffer + r);
    }
  }
  // Asks until a well-formed answer comes (the server may still be starting).
  bool ask_until_answered(LanAnswer &a, int ms) const {
    auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < deadline) {
      ask();
      for (const Bytes &b : answers(200))
        if (decode_lan_answer(b.data(), static_cast<int>(b.size()), a))
          return true;
    }
    return false;
  }
};

class LanDiscovery : public testing::Test {
protected:
  void SetUp() override { folder = make_game_folder(); }
  void TearDown() override {
    kill_child(server);
    remove_folder(folder);
  }
  void start() {
    std::string path = folder + "/Grubo!.cfg";
    std::ifstream in(path, std::ios::binary);
    std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::ofstream(path, std::ios::binary) << "[grubo!]\nMap=Pit\nGameType=0\nTeamplay=1\n" << rest;
    SpawnOptions o;
    o.cwd = folder;
    o.env.push_back("DISPLAY=");
    server = spawn_child({folder + "/Grubo!", "-dedicated"}, o);
  }
  // Joins Ann in slot 0 of the empty lobby.
  void join_ann(RawPeer &ann) {
    ASSERT_TRUE(ann.connect_when_listening(30000));
    ASSERT_EQ(ann.take(25).size(), 25u); // LevelName and GameSettings
    ann.send_bytes(join_name(0, "Ann"));
    ASSERT_EQ(ann.take(28).size(), 28u);
    ann.send_bytes(join_weapons(1, 2, 3, 4, 5));
    ASSERT_EQ(ann.take(7).size(), 7u);
  }
  std::string folder;
  Child server;
};

TEST_F(LanDiscovery, ADedicatedServerTellsItsLevelPlayersAndState) {
  start();
  Asker asker;
  LanAnswer a = {};
  ASSERT_TRUE(asker.ask_until_answered(a, 30000)) << server.out << server.err;
  EXPECT_EQ(a.state, 0);
  EXPECT_EQ(a.players, 0);
  EXPECT_EQ(a.capacity, 8);
  EXPECT_EQ(a.flags, LAN_FLAG_DEDICATED | LAN_FLAG_JOINABLE | LAN_FLAG_KEEPS_EARLY_INPUTS | LAN_FLAG_WATCHABLE);
  EXPECT_EQ(a.game_type, 0);
  EXPECT_EQ(a.teamplay, 1);
  EXPECT_STREQ(a.level, "Pit");
  EXPECT_EQ(a.port, 2778);
  char host[256] = "";
  gethostname(host, sizeof host);
  EXPECT_EQ(std::string(a.server_name), std::string(host).substr(0, 20));

  // Anything but the query is not answered.
  asker.send_raw(Bytes{'G', 'R', 'U', 'B', 'O', '?', 1});
  Bytes long_query(LAN_QUERY_BYTES + 1, 0);
  build_lan_query(long_query.data());
  asker.send_raw(long_query);
  EXPECT_TRUE(asker.answers().empty());

  RawPeer ann;
  join_ann(ann);
  ASSERT_TRUE(asker.ask_until_answered(a, 5000));
  EXPECT_EQ(a.players, 1);
  EXPECT_EQ(a.state, 0);

  ann.send_bytes(Bytes{0x05});
  ASSERT_EQ(ann.take(1), Bytes{0x05});
  ann.send_bytes(input(0));
  ASSERT_EQ(ann.take(2), (Bytes{0x02, 0}));
  ASSERT_TRUE(asker.ask_until_answered(a, 5000));
  EXPECT_EQ(a.state, 1);
  EXPECT_EQ(a.players, 1);
  EXPECT_EQ(a.flags, LAN_FLAG_DEDICATED | LAN_FLAG_KEEPS_EARLY_INPUTS | LAN_FLAG_WATCHABLE)
      << "nobody can join a game in play, anybody watch it";
}

// Twenty senders, each flooding: about fifty answers in all (no sender more than its own eight).
TEST_F(LanDiscovery, AFloodOfQueriesGetsAboutFiftyAnswersASecondWhilePlayGoesOn) {
  start();
  Asker asker;
  std::vector<std::unique_ptr<Asker>> flood;
  for (int n = 2; n < 22; n++) {
    flood.push_back(std::make_unique<Asker>(n));
    ASSERT_GE(flood.back()->fd, 0) << "127.0.0." << n;
  }
  LanAnswer a = {};
  ASSERT_TRUE(asker.ask_until_answered(a, 30000)) << server.out << server.err;
  RawPeer ann;
  join_ann(ann);
  ann.send_bytes(Bytes{0x05});
  ASSERT_EQ(ann.take(1), Bytes{0x05});
  std::this_thread::sleep_for(std::chrono::milliseconds(1100)); // the warm-up answers age out

  // Ann plays as a client does: her next input as soon as a frame comes.
  std::atomic<bool> stop{false};
  std::atomic<int> frames{0};
  std::thread player([&] {
    ann.send_bytes(input(0));
    while (!stop) {
      if (ann.take(2, 500).size() != 2)
        break;
      frames++;
      ann.send_bytes(input(0));
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  int frames_before = frames;
  auto began = Clock::now();
  // 10,000 queries spread over one second, from each sender in turn.
  for (int i = 0; i < 10000; i++) {
    flood[static_cast<size_t>(i) % flood.size()]->ask();
    if (i % 100 == 99)
      std::this_thread::sleep_until(began + std::chrono::milliseconds((i + 1) / 10));
  }
  std::this_thread::sleep_until(began + std::chrono::milliseconds(1000));
  int frames_in_flood = frames - frames_before;
  size_t answered = 0;
  for (const auto &sender : flood) {
    std::vector<Bytes> got = sender->answers(50);
    EXPECT_LE(got.size(), 8u) << "one sender's own bucket";
    for (const Bytes &b : got)
      EXPECT_EQ(b.size(), static_cast<size_t>(LAN_ANSWER_BYTES));
    answered += got.size();
  }
  stop = true;
  player.join();

  EXPECT_GE(answered, 40u) << "answers go out during the flood";
  EXPECT_LE(answered, 55u) << "about fifty answers in a second";
  // One exchange every other frame at 40 frames a second.
  EXPECT_GE(frames_in_flood, 16) << "exchanges completed during the flooded second";
}

} // namespace
