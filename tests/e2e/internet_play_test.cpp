// Internet play over delayed links, in network namespaces the test makes and removes: a client
// that sends ahead hides its round trip, so far players play at the full 40 frames a second and
// nobody waits for the farthest; against a server that answers no LAN query a client of ours
// keeps the lock-step pace of the design. Every peer's digest log agrees.
//
// Rates are asserted only in the optimised build: under the sanitizers a frame may cost more than
// the 25 ms of a tick, so there the peers are only shown to play on in step.
#include "netplay_rig.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
constexpr bool RATES_COUNT = true;
constexpr int FOLLOW_MS = 10000; // the shortest that tells 39 frames a second from 40
#else
constexpr bool RATES_COUNT = false;
constexpr int FOLLOW_MS = 3000;
#endif

RigSetup setup(std::vector<std::string> links, bool host_plays, int bots) {
  RigSetup s;
  s.run_dir = GRUBO_RUN_DIR;
  s.links = std::move(links);
  s.host_plays = host_plays;
  s.bots = bots;
  return s;
}

// Follows the match, then every peer leaves; the frames a second of each playing peer.
std::vector<double> play(NetplayRig &rig, bool server_plays) {
  EXPECT_TRUE(rig.start(40)) << rig.output();
  auto [from, to] = rig.follow(FOLLOW_MS);
  std::vector<double> rates;
  for (int p = server_plays ? 0 : 1; p < rig.peers(); p++) {
    rates.push_back(rig.frames_per_second(p, from, to));
    std::printf("%s: %.1f frames a second\n", rig.peer(p).ns.c_str(), rates.back());
  }
  EXPECT_EQ(rig.leave(), 0) << rig.output();
  return rates;
}

// Each playing peer's frames a second (the server first when it plays), in the optimised build.
void expect_rates_within(const std::vector<double> &rates, double low, double high) {
  if (!RATES_COUNT)
    return;
  for (size_t p = 0; p < rates.size(); p++) {
    EXPECT_GE(rates[p], low) << "peer " << p;
    EXPECT_LE(rates[p], high) << "peer " << p;
  }
}

// Both logged at least `frames` frames, and the same digest in every one.
void expect_in_step(const NetplayRig &rig, int a, int b, size_t frames = 100) {
  size_t common = 0;
  EXPECT_EQ(rig.first_difference(a, b, &common), -1) << "peers " << a << " and " << b;
  EXPECT_GE(common, frames) << "peers " << a << " and " << b;
}

TEST(InternetPlay, TwoClientsAt150msOfADedicatedServerWithComputerPlayersPlayAtFullSpeedInStep) {
  NetplayRig rig;
  ASSERT_TRUE(rig.up(setup({"150", "150"}, false, 3))) << rig.output();
  std::vector<double> rates = play(rig, true);
  expect_rates_within(rates, 39.0, 41.0);
  expect_in_step(rig, 1, 2);
  expect_in_step(rig, 0, 1); // the server's world, which its computer players think on
}

TEST(InternetPlay, APlayingHostAndItsClientAt150msPlayAtFullSpeedInStep) {
  NetplayRig rig;
  ASSERT_TRUE(rig.up(setup({"150"}, true, 0))) << rig.output();
  std::vector<double> rates = play(rig, true);
  expect_rates_within(rates, 39.0, 41.0);
  expect_in_step(rig, 0, 1);
}

// The server's UDP port is held by another program, so the client's question goes unanswered: it
// keeps no lead, and the game runs at the design's pace of one exchange per round trip (150 ms
// here: 2 frames in 150.8 ms, 13.3 a second).
TEST(InternetPlay, AClientWhoseServerAnswersNoLanQueryKeepsTheLockStepPaceInStep) {
  NetplayRig rig;
  RigSetup s = setup({"150"}, false, 1);
  s.take_server_udp_port = true;
  ASSERT_TRUE(rig.up(s)) << rig.output();
  std::vector<double> rates = play(rig, true);
  expect_rates_within(rates, 11.0, 15.0);
  expect_in_step(rig, 0, 1, 30); // 13 frames a second: 3 s of following make 40
}

TEST(InternetPlay, ALinkIsReadAsRoundTripJitterAndLossOrRefused) {
  struct Row {
    const char *text;
    bool ok;
    int round_trip_ms, jitter_ms, loss_percent;
  };
  const Row rows[] = {
      {"150", true, 150, 0, 0},   {"60+20", true, 60, 20, 0}, {"40/1", true, 40, 0, 1},  {"60+20/5", true, 60, 20, 5},
      {"0", true, 0, 0, 0},       {"", false, 0, 0, 0},       {"150ms", false, 0, 0, 0}, {"-5", false, 0, 0, 0},
      {"40/101", false, 0, 0, 0}, {"60+", false, 0, 0, 0},    {"/1", false, 0, 0, 0},    {"99999", false, 0, 0, 0},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.text);
    LinkShape shape;
    shape.round_trip_ms = -1; // a refused text leaves it alone
    ASSERT_EQ(parse_link_shape(row.text, shape), row.ok);
    if (row.ok) {
      EXPECT_EQ(shape.round_trip_ms, row.round_trip_ms);
      EXPECT_EQ(shape.jitter_ms, row.jitter_ms);
      EXPECT_EQ(shape.loss_percent, row.loss_percent);
      EXPECT_EQ(shape.plain(), row.round_trip_ms == 0 && row.jitter_ms == 0 && row.loss_percent == 0);
    } else {
      EXPECT_EQ(shape.round_trip_ms, -1);
    }
  }
}

} // namespace
