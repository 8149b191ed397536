// The lead a client keeps in flight: chosen from the round trip and its spread, raised at once,
// lowered after a hold; and the server address a client is given.
#include "net/lead.h"
#include "net/server_address.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int64_t MS = 1000;                // in microseconds
constexpr int64_t EXCHANGE_AT_40 = 50 * MS; // two frames at 40 frames a second

TEST(Lead, IsTheFewestExchangesBeyondOneThatCoverTheRoundTripAndItsSpread) {
  struct Row {
    const char *name;
    int64_t rtt_us, spread_us, exchange_us;
    int lead;
  };
  const Row rows[] = {
      {"no figure yet", 0, 0, EXCHANGE_AT_40, 0},
      {"a LAN", 1 * MS, 0, EXCHANGE_AT_40, 0},
      {"40 ms with its spread fits one exchange", 40 * MS, 10 * MS, EXCHANGE_AT_40, 0},
      {"exactly one exchange", 50 * MS, 0, EXCHANGE_AT_40, 0},
      {"a microsecond more needs one more", 50 * MS + 1, 0, EXCHANGE_AT_40, 1},
      {"60 ms with a spread of 20", 60 * MS, 20 * MS, EXCHANGE_AT_40, 1},
      {"100 ms", 100 * MS, 0, EXCHANGE_AT_40, 1},
      {"150 ms, steady", 150 * MS, 0, EXCHANGE_AT_40, 2},
      {"150 ms with a spread", 150 * MS, 30 * MS, EXCHANGE_AT_40, 3},
      {"250 ms", 250 * MS, 20 * MS, EXCHANGE_AT_40, 5},
      {"at most eight", 2000 * MS, 0, EXCHANGE_AT_40, MAX_LEAD},
      {"a negative figure is none", -5 * MS, -1, EXCHANGE_AT_40, 0},
      {"a faster game has shorter exchanges (60 frames a second)", 40 * MS, 0, 33333, 1},
      {"no exchange length: no lead", 150 * MS, 0, 0, 0},
  };
  for (const Row &r : rows)
    EXPECT_EQ(lead_for_round_trip(r.rtt_us, r.spread_us, r.exchange_us), r.lead) << r.name;
}

// One exchange after another: what the round trip asks for, whether the frame came late, whether
// the kernel resent one of the client's own segments, the time, and what the client then sends and
// keeps.
struct Step {
  int wanted;
  bool late, resent;
  int64_t at_ms;
  int sends;
  int lead;
};

void follow(const char *name, Lead lead, const std::vector<Step> &steps) {
  SCOPED_TRACE(name);
  for (size_t i = 0; i < steps.size(); i++) {
    const Step &s = steps[i];
    EXPECT_EQ(lead_sends(lead, s.wanted, s.late, s.resent, s.at_ms), s.sends) << "step " << i;
    EXPECT_EQ(lead.inputs, s.lead) << "step " << i;
  }
}

TEST(Lead, RisesAtOnceAfterItsOwnLossAndFallsByOneStepAfterAHold) {
  follow("steady: one input per exchange", Lead{true, 2, 0},
         {{2, false, false, 100, 1, 2}, {2, false, false, 150, 1, 2}});
  follow("the round trip grows: the extra inputs go at once", Lead{true, 1, 0}, {{4, false, false, 100, 4, 4}});
  follow("a late frame after its own input was resent raises it by one, whatever the round trip says", Lead{true, 1, 0},
         {{1, false, true, 100, 1, 1}, {1, true, false, 400, 2, 2}, {1, true, true, 450, 2, 3}});
  follow("a late frame with none of its own inputs resent is another's: no raise", Lead{true, 1, 0},
         {{1, true, false, 100, 1, 1}, {1, true, false, 150, 1, 1}});
  follow("a loss more than a stall ago explains no late frame", Lead{true, 1, 0},
         {{1, false, true, 100, 1, 1}, {1, true, false, 100 + LOSS_STALL_MS + 1, 1, 1}});
  follow("it falls one step, then holds before the next", Lead{true, 3, 0},
         {{1, false, false, LEAD_HOLD_MS - 1, 1, 3},
          {1, false, false, LEAD_HOLD_MS, 0, 2},
          {1, false, false, LEAD_HOLD_MS + 50, 1, 2},
          {1, false, false, 2 * LEAD_HOLD_MS - 1, 1, 2},
          {1, false, false, 2 * LEAD_HOLD_MS, 0, 1},
          {1, false, false, 20000, 1, 1}});
  follow("a raise starts the hold again", Lead{true, 2, 0},
         {{3, false, false, 6000, 2, 3}, {0, false, false, 6050, 1, 3}, {0, false, false, 6000 + LEAD_HOLD_MS, 0, 2}});
  follow("after its own loss it keeps at least 1 for a while, then falls to 0", Lead{true, 0, 0},
         {{0, true, true, 1000, 2, 1},
          {0, false, false, 1000 + LEAD_HOLD_MS, 1, 1},
          {0, false, false, 1000 + LOSS_MEMORY_MS - 1, 1, 1},
          {0, false, false, 1000 + LOSS_MEMORY_MS, 0, 0}});
  follow("never beyond eight", Lead{true, 8, 0}, {{8, true, true, 100, 1, 8}, {12, false, false, 150, 1, 8}});
  follow("off (a server that keeps no early inputs): one input per exchange, always", Lead{false, 0, 0},
         {{3, true, true, 100, 1, 0}, {0, false, false, 9000, 1, 0}});
}

// The round trip the lead covers: the lowest the connection has seen while the lead covers the
// smoothed figure (which then holds the server's wait for the next frame); the smoothed one when
// it passes the cover, which is a route grown slower, until it comes down again.
TEST(Lead, CoversTheLowestRoundTripUntilTheRouteGrowsBeyondTheLead) {
  struct Reading {
    int lead;
    int rtt_ms, rttvar_ms, min_ms;
    int64_t covers_ms;
  };
  const std::vector<Reading> steps = {
      {2, 140, 5, 100, 100}, // the smoothed figure within the cover of 3 exchanges: the lowest
      {2, 170, 5, 100, 170}, // beyond 150 ms and its spread: the route's now
      {4, 165, 5, 100, 165}, // the smoothed figure comes down: followed down
      {4, 180, 5, 100, 165}, // within the new cover again: kept, not raised
      {4, 90, 5, 80, 90},    // the route back to near its best: followed down
  };
  Lead lead{true, 0, 0};
  for (size_t i = 0; i < steps.size(); i++) {
    const Reading &s = steps[i];
    lead.inputs = s.lead;
    RoundTrip rt = {s.rtt_ms * 1000, s.rttvar_ms * 1000, s.min_ms * 1000, 0};
    EXPECT_EQ(lead_round_trip_us(lead, rt, EXCHANGE_AT_40), s.covers_ms * 1000) << "step " << i;
  }
}

TEST(ServerAddress, IsAHostAndAPortIPv4Only) {
  struct Row {
    const char *text;
    AddressProblem problem;
    const char *host;
    int port;
  };
  const Row rows[] = {
      {"192.168.1.20", AddressProblem::None, "192.168.1.20", 2778},
      {"192.168.1.20:2790", AddressProblem::None, "192.168.1.20", 2790},
      {"games.example.org:1", AddressProblem::None, "games.example.org", 1},
      {"localhost:65535", AddressProblem::None, "localhost", 65535},
      {"", AddressProblem::Empty, "", 0},
      {":2778", AddressProblem::Empty, "", 0},
      {"host:", AddressProblem::BadPort, "", 0},
      {"host:0", AddressProblem::BadPort, "", 0},
      {"host:65536", AddressProblem::BadPort, "", 0},
      {"host:123456", AddressProblem::BadPort, "", 0},
      {"host:27x8", AddressProblem::BadPort, "", 0},
      {"host:-1", AddressProblem::BadPort, "", 0},
      {"::1", AddressProblem::Ipv6, "", 0},
      {"fe80::1", AddressProblem::Ipv6, "", 0},
      {"2001:db8::7:2778", AddressProblem::Ipv6, "", 0},
      {"[::1]:2778", AddressProblem::Ipv6, "", 0},
      {"[2001:db8::1]", AddressProblem::Ipv6, "", 0},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.text);
    ServerAddress a;
    EXPECT_EQ(parse_server_address(r.text, a), r.problem);
    if (r.problem == AddressProblem::None) {
      EXPECT_STREQ(a.host, r.host);
      EXPECT_EQ(a.port, r.port);
    }
  }
  EXPECT_STREQ(address_problem_message(AddressProblem::Ipv6),
               "Cannot join an IPv6 address: the game plays over IPv4 only\n");
  EXPECT_EQ(address_problem_message(AddressProblem::None), nullptr);
  // A host name longer than the argument the game keeps is cut as the argument is.
  ServerAddress a;
  std::string long_name(300, 'h');
  ASSERT_EQ(parse_server_address((long_name + ":2779").c_str(), a), AddressProblem::None);
  EXPECT_EQ(std::string(a.host), long_name.substr(0, SERVER_HOST_BYTES - 1));
  EXPECT_EQ(a.port, 2779);
}

} // namespace
