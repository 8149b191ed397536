// The real list server and two real dedicated servers, each in a network namespace of its own on
// one bridge, with a fake game that sends heartbeats but answers no query and, later, a flood of
// heartbeats from that fake's address. Heartbeats every second and an expiry of 3 s keep it short.
#include "netlab.h"
#include "process.h"
#include "raw_peer.h"

#include "net/list_datagrams.h"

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

constexpr const char *LIST_ADDRESS = "10.77.0.1";
constexpr int EXPIRY_S = 3;

sockaddr_in address_of(const char *dotted, int port) {
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, dotted, &a.sin_addr);
  return a;
}

// The listing's lines for one address ("" when it is not listed).
std::string entry_for(const std::string &json, const std::string &address) {
  size_t at = json.find("{\"address\":\"" + address + "\"");
  return at == std::string::npos ? "" : json.substr(at, json.find('}', at) - at + 1);
}

int entries(const std::string &json) {
  int n = 0;
  for (size_t at = json.find("\"address\""); at != std::string::npos; at = json.find("\"address\"", at + 1))
    n++;
  return n;
}

// A game's heartbeats from its own UDP socket: answers every challenge with the token, as a game
// would, but answers no query. `per_second` heartbeats (each for another TCP port when `spread`).
struct FakeGame {
  int fd = -1;
  std::atomic<bool> stop{false};
  std::atomic<int> queries{0}; // LAN queries the list server sent here
  std::atomic<int> challenges{0};
  std::atomic<int> sent{0}; // heartbeats sent
  std::thread worker;
  void start(const NetLab &lab, const std::string &host, int per_second, bool spread) {
    fd = lab.socket_in(host, SOCK_DGRAM);
    sockaddr_in mine = address_of("0.0.0.0", spread ? 0 : 2778);
    bind(fd, reinterpret_cast<sockaddr *>(&mine), sizeof mine);
    worker = std::thread([this, per_second, spread] {
      sockaddr_in list = address_of(LIST_ADDRESS, LIST_PORT);
      ListToken token = {};
      auto next = Clock::now();
      for (int n = 0; !stop; n++) {
        uint8_t beat[LIST_HEARTBEAT_BYTES];
        encode_list_heartbeat(spread ? 3000 + n % 64 : 2778, token, beat);
        if (sendto(fd, beat, sizeof beat, 0, reinterpret_cast<sockaddr *>(&list), sizeof list) == sizeof beat)
          sent++;
        next += std::chrono::microseconds(1000000 / per_second);
        // Reads until the next heartbeat is due: challenges and queries.
        for (;;) {
          int wait =
              static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count());
          pollfd p = {fd, POLLIN, 0};
          if (poll(&p, 1, wait > 0 ? wait : 0) <= 0)
            break;
          uint8_t got[128];
          ssize_t r = recv(fd, got, sizeof got, 0);
          ListToken t;
          if (r > 0 && decode_list_challenge(got, static_cast<int>(r), t))
            token = t, challenges++;
          else if (r == 64)
            queries++;
        }
      }
    });
  }
  ~FakeGame() {
    stop = true;
    if (worker.joinable())
      worker.join();
    if (fd >= 0)
      close(fd);
  }
};

class ListServerNet : public testing::Test {
protected:
  void SetUp() override {
    if (!netlab_available())
      GTEST_SKIP() << "needs root for network namespaces";
    lab = std::make_unique<NetLab>("ls");
    ASSERT_TRUE(lab->bridge("hub")) << lab->error;
    ASSERT_TRUE(lab->join("list", "hub", "10.77.0.1/24")) << lab->error;
    ASSERT_TRUE(lab->join("g1", "hub", "10.77.0.2/24")) << lab->error;
    ASSERT_TRUE(lab->join("g2", "hub", "10.77.0.3/24")) << lab->error;
    ASSERT_TRUE(lab->join("fake", "hub", "10.77.0.4/24")) << lab->error;
  }
  void TearDown() override {
    fake.reset();
    flood.reset();
    for (Child *c : {&game1, &game2, &list})
      kill_child(*c);
    lab.reset();
    for (const std::string &f : folders)
      remove_folder(f);
  }
  Child start_game(const std::string &host, const std::string &level) {
    std::string folder = make_game_folder();
    folders.push_back(folder);
    put_settings_first(folder, "Map=" + level + "\nListServer=" + LIST_ADDRESS + "\nListHeartbeat=1\nUPnP=0\n");
    SpawnOptions o;
    o.cwd = folder;
    o.env.push_back("DISPLAY=");
    return spawn_child(lab->in(host, {folder + "/Grubo!", "-dedicated"}), o);
  }
  // Polls servers.json until `done` holds, at most `ms`; every listing is checked by `each`.
  template <class Done, class Each> std::string poll_listing(int ms, Done done, Each each) {
    auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    std::string json;
    while (Clock::now() < deadline) {
      json = lab->http_get("fake", LIST_ADDRESS, LIST_PORT, "/servers.json");
      each(json);
      if (done(json))
        return json;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return json;
  }

  std::unique_ptr<NetLab> lab;
  Child list, game1, game2;
  std::unique_ptr<FakeGame> fake, flood;
  std::vector<std::string> folders;
};

TEST_F(ListServerNet, TwoGamesAreListedTheFakeNeverAndAStoppedOneGoes) {
  list = spawn_child(lab->in("list", {GRUBO_RUN_DIR "/grubo-list", "-expiry", std::to_string(EXPIRY_S)}));
  ASSERT_TRUE(wait_for_output(list, "grubo-list: listing games on UDP and HTTP port 2780", 10000)) << list.err;
  fake = std::make_unique<FakeGame>();
  fake->start(*lab, "fake", 2, false);
  game1 = start_game("g1", "Pit");
  game2 = start_game("g2", "Cavern");

  bool fake_seen = false;
  auto never_the_fake = [&](const std::string &json) { fake_seen |= !entry_for(json, "10.77.0.4").empty(); };
  auto t0 = Clock::now();
  std::string json = poll_listing(
      20000, [](const std::string &j) { return entries(j) == 2; }, never_the_fake);
  double listed_s = std::chrono::duration<double>(Clock::now() - t0).count();
  ASSERT_EQ(entries(json), 2) << json << game1.out << game1.err << list.err;
  std::string one = entry_for(json, "10.77.0.2"), two = entry_for(json, "10.77.0.3");
  EXPECT_NE(one.find("\"port\":2778,"), std::string::npos) << one;
  EXPECT_NE(one.find("\"level\":\"Pit\""), std::string::npos) << one;
  EXPECT_NE(two.find("\"port\":2778,"), std::string::npos) << two;
  EXPECT_NE(two.find("\"level\":\"Cavern\""), std::string::npos) << two;
  EXPECT_NE(one.find("\"dedicated\":true,\"joinable\":true"), std::string::npos) << one;
  // The fake gets its queries too (it answers none).
  for (auto end = Clock::now() + std::chrono::seconds(5); fake->queries == 0 && Clock::now() < end;)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_GT(fake->queries.load(), 0) << fake->challenges << " challenges";
  EXPECT_TRUE(wait_for_output(game1, "Reachable from the internet at 10.77.0.2:2778", 5000)) << game1.out;
  // The page for people says the same.
  std::string page = lab->http_get("fake", LIST_ADDRESS, LIST_PORT, "/");
  EXPECT_NE(page.find("<td>10.77.0.3:2778</td>"), std::string::npos) << page;
  EXPECT_NE(page.find("Cavern"), std::string::npos) << page;

  // A flood of a thousand heartbeats a second from the fake's address, for three seconds: both
  // games stay listed and fresh (their heartbeats still get through).
  flood = std::make_unique<FakeGame>();
  flood->start(*lab, "fake", 1000, true);
  auto flood_end = Clock::now() + std::chrono::seconds(3);
  int fresh_checks = 0;
  while (Clock::now() < flood_end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    json = lab->http_get("fake", LIST_ADDRESS, LIST_PORT, "/servers.json");
    never_the_fake(json);
    ASSERT_EQ(entries(json), 2) << json;
    for (const char *a : {"10.77.0.2", "10.77.0.3"}) {
      std::string e = entry_for(json, a);
      EXPECT_TRUE(e.find("\"seen\":0}") != std::string::npos || e.find("\"seen\":1}") != std::string::npos) << e;
    }
    fresh_checks++;
  }
  EXPECT_GE(fresh_checks, 4);
  EXPECT_GE(flood->sent.load(), 2700) << "a thousand a second for three seconds";
  flood.reset();

  // One stopped: gone within the expiry (and well within a minute); the other stays.
  signal_child(game2, SIGTERM);
  EXPECT_EQ(wait_child(game2, 10000), 0) << game2.out;
  t0 = Clock::now();
  json = poll_listing(
      60000, [](const std::string &j) { return entries(j) == 1; }, never_the_fake);
  double gone_s = std::chrono::duration<double>(Clock::now() - t0).count();
  EXPECT_EQ(entries(json), 1) << json;
  EXPECT_NE(entry_for(json, "10.77.0.2"), "") << json;
  EXPECT_FALSE(fake_seen) << "a game that answers no query is never listed";
  RecordProperty("listed_within_s", std::to_string(listed_s));
  RecordProperty("gone_within_s", std::to_string(gone_s));
  EXPECT_LT(gone_s, EXPIRY_S + 3.0);
}

} // namespace
