// A client asking its own server what it is over the LAN datagrams: a stand-in server on a
// loopback port of its own answers, or answers wrongly, or not at all.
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
  server_answer_step(SERVER_ANSWER_RETRY_MS - 1);
  EXPECT_EQ(server_answer(), nullptr);
  EXPECT_FALSE(question(client, 100)) << "not asked again before a second";
  server_answer_step(SERVER_ANSWER_RETRY_MS);
  EXPECT_TRUE(question(client)) << "asked again after a second";
  close(other);
}

} // namespace
