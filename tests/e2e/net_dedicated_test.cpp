// The real dedicated server spoken to from raw sockets on loopback: slots, the join handshake,
// the exchange, departures, a fresh lobby after the last client left, and AsyncServer.
#include "process.h"
#include "raw_peer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One dedicated server per test, in its own game folder, with no display.
class NetDedicated : public testing::Test {
protected:
  void SetUp() override { folder = make_game_folder(); }
  void TearDown() override {
    kill_child(server);
    remove_folder(folder);
  }

  // Settings lines go in front of the folder's own settings file.
  void start(const std::string &settings_lines = "") {
    put_settings_first(folder, settings_lines);
    SpawnOptions o;
    o.cwd = folder;
    o.env.push_back("DISPLAY=");
    server = spawn_child({folder + "/Grubo!", "-dedicated"}, o);
  }

  // Connects `p`, reads its welcome (one PlayerInfo and one PlayerWeapons per seated player,
  // LevelName, GameSettings) and joins; the slot the server gave. Peers already seated are told
  // of the newcomer; `others` drains what they were sent.
  int join(RawPeer &p, const std::string &name, int seated, const std::vector<RawPeer *> &others = {}) {
    if (!p.connect_when_listening(30000))
      return -1;
    Bytes welcome = p.take(static_cast<size_t>(31 * seated + 25));
    if (welcome.size() != static_cast<size_t>(31 * seated + 25) || welcome[31 * seated] != 0x00)
      return -1;
    p.send_bytes(join_name(0, name));
    Bytes joined = p.take(28);
    if (joined.size() != 28 || joined[24] != 0x06 || joined[26] != 0x07)
      return -1;
    p.send_bytes(join_weapons(1, 2, 3, 4, 5));
    if (p.take(7).size() != 7)
      return -1;
    for (RawPeer *o : others)
      o->take(24 + 2 + 7);
    return joined[27];
  }

  std::string folder;
  Child server;
};

TEST_F(NetDedicated, SlotsStartAtZeroAndAFreedSlotIsReused) {
  start();
  RawPeer a, b, c, d;
  ASSERT_EQ(join(a, "Ann", 0), 0);
  ASSERT_EQ(join(b, "Bob", 1, {&a}), 1);
  ASSERT_EQ(join(c, "Cid", 2, {&a, &b}), 2);

  b.close_now();
  EXPECT_EQ(a.take(2), (Bytes{0x03, 1}));
  EXPECT_EQ(c.take(2), (Bytes{0x03, 1}));
  EXPECT_TRUE(wait_for_output(server, "Bob has quit...", 5000)) << server.out;

  ASSERT_TRUE(d.connect_when_listening(30000));
  ASSERT_EQ(d.take(31 * 2 + 25).size(), 31u * 2 + 25);
  d.send_bytes(join_name(0, "Dan"));
  Bytes joined = d.take(28);
  ASSERT_EQ(joined.size(), 28u);
  EXPECT_EQ(Bytes(joined.begin() + 24, joined.end()), (Bytes{0x06, 4, 0x07, 1}))
      << "slot 1 again, and the count still grows";
}

TEST_F(NetDedicated, ASecondJoinNameIsIgnored) {
  start();
  RawPeer a;
  ASSERT_EQ(join(a, "Ann", 0), 0);
  a.send_bytes(join_name(0, "Again"));
  EXPECT_EQ(a.pending(300), Bytes{}) << "no second PlayerInfo, PlayerCount or YourSlot";
}

TEST_F(NetDedicated, PlayExchangesKeepEarlyInputsAndGoOnAfterADeparture) {
  start();
  RawPeer a, b;
  ASSERT_EQ(join(a, "Ann", 0), 0);
  ASSERT_EQ(join(b, "Bob", 1, {&a}), 1);
  a.send_bytes(Bytes{0x05});
  ASSERT_EQ(a.take(1), Bytes{0x05});
  ASSERT_EQ(b.take(1), Bytes{0x05});
  EXPECT_TRUE(wait_for_output(server, "Game spawned...", 5000));

  // The inputs each client sends when the game starts make the first frame.
  a.send_bytes(input(0));
  b.send_bytes(input(0));
  EXPECT_EQ(a.take(3), (Bytes{0x02, 0, 0}));
  EXPECT_EQ(b.take(3), (Bytes{0x02, 0, 0}));

  // Ann sends twice before Bob's input is in: the second one waits for the next exchange.
  a.send_bytes(input(5) + input(9));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  b.send_bytes(input(1));
  EXPECT_EQ(a.take(3), (Bytes{0x02, 5, 1}));
  EXPECT_EQ(b.take(3), (Bytes{0x02, 5, 1}));
  a.send_bytes(input(7));
  b.send_bytes(input(2));
  EXPECT_EQ(a.take(3), (Bytes{0x02, 9, 2})) << "the 9 in its turn";
  b.take(3);
  b.send_bytes(input(1));
  EXPECT_EQ(a.take(3), (Bytes{0x02, 7, 1})) << "and the 7 after it";
  b.take(3);

  // Bob goes without a word: everybody hears of it, and Ann plays on alone.
  b.close_now();
  EXPECT_EQ(a.take(2), (Bytes{0x03, 1}));
  EXPECT_TRUE(wait_for_output(server, "Bob has quit...", 5000)) << server.out;
  for (uint8_t byte : {uint8_t{16}, uint8_t{8}}) {
    a.send_bytes(input(byte));
    EXPECT_EQ(a.take(3), (Bytes{0x02, byte, 1})) << "Bob's last byte stays in the frame";
  }
}

TEST_F(NetDedicated, AfterTheLastClientLeftTheServerOpensAFreshLobby) {
  start();
  {
    RawPeer a;
    ASSERT_EQ(join(a, "Ann", 0), 0);
    a.send_bytes(Bytes{0x05} + input(0));
    ASSERT_EQ(a.take(1 + 2), (Bytes{0x05, 0x02, 0}));
  }
  EXPECT_TRUE(wait_for_output(server, "Ann has quit...", 5000)) << server.out;

  RawPeer b;
  ASSERT_EQ(join(b, "Bob", 0), 0) << "an empty lobby again, slot 0 first, count 1";
  b.send_bytes(Bytes{0x05});
  EXPECT_EQ(b.take(1), Bytes{0x05});
  b.send_bytes(input(3));
  EXPECT_EQ(b.take(2), (Bytes{0x02, 3}));
  drain(server);
  size_t first = server.out.find("Game spawned...");
  EXPECT_NE(server.out.find("Game spawned...", first + 1), std::string::npos) << "a second match";
  EXPECT_LT(wait_child(server, 0), 0) << "still running";
}

TEST_F(NetDedicated, AsyncServerCompletesExchangesWithoutASilentClient) {
  start("AsyncServer=1");
  RawPeer talker, silent;
  ASSERT_EQ(join(talker, "Ann", 0), 0);
  ASSERT_EQ(join(silent, "Bob", 1, {&talker}), 1);
  talker.send_bytes(Bytes{0x05});
  ASSERT_EQ(talker.take(1), Bytes{0x05});
  ASSERT_EQ(silent.take(1), Bytes{0x05});
  talker.send_bytes(input(4));
  // Frames keep coming although Bob never sends an input; Ann's byte shows up in them.
  long long deadline = test_now_ms() + 5000;
  int frames = 0;
  bool saw_talker = false;
  while (frames < 10 && test_now_ms() < deadline) {
    Bytes f = silent.take(3, 1000);
    if (f.size() != 3)
      break;
    EXPECT_EQ(f[0], 0x02);
    EXPECT_EQ(f[2], 0) << "Bob's byte";
    saw_talker = saw_talker || f[1] == 4;
    frames++;
  }
  EXPECT_EQ(frames, 10);
  EXPECT_TRUE(saw_talker);
}

} // namespace
