// A client asking its own server what it is over the LAN datagrams, for the lobby's lines and the
// lead: a stand-in server on a loopback port of its own answers, or answers wrongly, or not at all.
#include "net/server_answer.h"

#include "fixtures.h"

#include "net/lan.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

// A datagram socket on 127.0.0.1 that stands in for the server's LAN port.
class ServerAnswer : public ScratchDir {
protected:
  void SetUp() override {
    ScratchDir::SetUp();
    fd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in at = {};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&at), sizeof at), 0);
    socklen_t size = sizeof at;
    ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr *>(&at), &size), 0);
    server = LanPeer{at.sin_addr.s_addr, at.sin_port};
  }
  void TearDown() override {
    server_answer_reset();
    close(fd);
    ScratchDir::TearDown();
  }
  // Takes the next question (waiting up to `ms`); false when none came.
  bool question(sockaddr_in &from, int ms = 1000) {
    timeval wait = {ms / 1000, (ms % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    uint8_t bytes[128];
    socklen_t size = sizeof from;
    ssize_t n = recvfrom(fd, bytes, sizeof bytes, 0, reinterpret_cast<sockaddr *>(&from), &size);
    return n == LAN_QUERY_BYTES && lan_query_ok(bytes, static_cast<int>(n));
  }
  void reply(const sockaddr_in &to, const uint8_t *bytes, int n, int from_fd = -1) {
    sendto(from_fd >= 0 ? from_fd : fd, bytes, static_cast<size_t>(n), 0, reinterpret_cast<const sockaddr *>(&to),
           sizeof to);
  }
  // Steps until the answer is in, for at most a second of real time.
  const LanAnswer *stepped(int64_t now) {
    for (int i = 0; i < 100 && !server_answer(); i++) {
      server_answer_step(now);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return server_answer();
  }
  int fd = -1;
  LanPeer server{};
};

TEST_F(ServerAnswer, TheServersAnswerSaysDedicatedAndHowManyComputerPlayersWillJoin) {
  server_answer_start(server);
  server_answer_step(0);
  sockaddr_in client{};
  ASSERT_TRUE(question(client));
  EXPECT_EQ(server_answer(), nullptr);
  LanAnswer a = {};
  a.capacity = 8;
  a.flags = LAN_FLAG_DEDICATED | LAN_FLAG_JOINABLE | (3 << LAN_FLAG_BOTS_SHIFT);
  a.port = 2778;
  uint8_t bytes[LAN_ANSWER_BYTES];
  encode_lan_answer(a, bytes);
  reply(client, bytes, LAN_ANSWER_BYTES);
  const LanAnswer *got = stepped(1);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->flags & LAN_FLAG_DEDICATED, LAN_FLAG_DEDICATED);
  EXPECT_EQ((got->flags >> LAN_FLAG_BOTS_SHIFT) & LAN_FLAG_BOTS_MASK, 3);
  server_answer_step(5000);
  EXPECT_FALSE(question(client, 100)) << "an answered server is not asked again";
}

TEST_F(ServerAnswer, OnlyAWellFormedAnswerFromTheServerCountsAndAnUnansweredQuestionIsAskedAgain) {
  server_answer_start(server);
  server_answer_step(0);
  sockaddr_in client{};
  ASSERT_TRUE(question(client));
  LanAnswer a = {};
  a.capacity = 8;
  a.flags = LAN_FLAG_DEDICATED;
  a.port = 2778;
  uint8_t bytes[LAN_ANSWER_BYTES];
  encode_lan_answer(a, bytes);
  // The right bytes from another port, and wrong bytes from the server's.
  int other = socket(AF_INET, SOCK_DGRAM, 0);
  reply(client, bytes, LAN_ANSWER_BYTES, other);
  reply(client, bytes, LAN_ANSWER_BYTES - 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Quick questions first, for a short lobby; then once a second for as long as the lobby lasts.
  struct Step {
    int64_t at;
    bool asks;
  };
  const Step steps[] = {
      {SERVER_ANSWER_QUICK_MS - 1, false},
      {SERVER_ANSWER_QUICK_MS, true},
      {2 * SERVER_ANSWER_QUICK_MS, true},
      {3 * SERVER_ANSWER_QUICK_MS, true},
      {3 * SERVER_ANSWER_QUICK_MS + SERVER_ANSWER_RETRY_MS - 1, false},
      {3 * SERVER_ANSWER_QUICK_MS + SERVER_ANSWER_RETRY_MS, true},
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(step.at);
    server_answer_step(step.at);
    EXPECT_EQ(server_answer(), nullptr);
    EXPECT_EQ(question(client, step.asks ? 1000 : 100), step.asks);
  }
  close(other);
}

TEST_F(ServerAnswer, TheRoundTripRunsFromTheFirstQuestionAndWaitingEndsWithTheAnswerOrAfterTheQuickQuestions) {
  struct Row {
    const char *name;
    int64_t answer_at; // -1: no answer
    int64_t round_trip_ms;
  };
  const Row rows[] = {
      {"answered at once", 40, 40},
      {"answered after the second question", SERVER_ANSWER_QUICK_MS + 30, SERVER_ANSWER_QUICK_MS + 30},
      {"never answered", -1, -1},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    server_answer_start(server);
    server_answer_step(0);
    sockaddr_in client{};
    ASSERT_TRUE(question(client));
    EXPECT_FALSE(server_answer_settled(0));
    if (row.answer_at >= 0) {
      server_answer_step(row.answer_at < SERVER_ANSWER_QUICK_MS ? 1 : SERVER_ANSWER_QUICK_MS);
      LanAnswer a = {};
      a.capacity = 8;
      a.flags = LAN_FLAG_KEEPS_EARLY_INPUTS;
      a.port = 2778;
      uint8_t bytes[LAN_ANSWER_BYTES];
      encode_lan_answer(a, bytes);
      reply(client, bytes, LAN_ANSWER_BYTES);
      ASSERT_NE(stepped(row.answer_at), nullptr);
      EXPECT_TRUE(server_answer_settled(row.answer_at));
    } else {
      for (int k = 1; k < SERVER_ANSWER_QUICK_TRIES; k++)
        server_answer_step(k * SERVER_ANSWER_QUICK_MS);
      EXPECT_FALSE(server_answer_settled(SERVER_ANSWER_WAIT_MS - 1));
      EXPECT_TRUE(server_answer_settled(SERVER_ANSWER_WAIT_MS));
    }
    EXPECT_EQ(server_answer_round_trip_ms(), row.round_trip_ms);
    // Drain what was asked meanwhile, so the next row's first question is its own.
    while (question(client, 20)) {
    }
  }
}

TEST_F(ServerAnswer, AnAnswerWithoutAQuestionOfOursHasNoRoundTripAndNothingToAskWithIsSettled) {
  EXPECT_TRUE(server_answer_settled(0)) << "never started: nothing to wait for";
  LanAnswer a = {};
  a.capacity = 8;
  a.flags = LAN_FLAG_KEEPS_EARLY_INPUTS;
  uint8_t bytes[LAN_ANSWER_BYTES];
  encode_lan_answer(a, bytes);
  server_answer_take(bytes, LAN_ANSWER_BYTES, 500);
  ASSERT_NE(server_answer(), nullptr);
  EXPECT_EQ(server_answer()->flags, LAN_FLAG_KEEPS_EARLY_INPUTS);
  EXPECT_EQ(server_answer_round_trip_ms(), -1);
  server_answer_stop();
  EXPECT_NE(server_answer(), nullptr) << "stopping keeps the answer for the lobby's lines";
  server_answer_reset();
  EXPECT_EQ(server_answer(), nullptr);
}

} // namespace
