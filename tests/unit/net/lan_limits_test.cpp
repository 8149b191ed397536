// LAN answers per sender: each source address's own bucket, the table of senders, and a flood
// from one sender over the real UDP port that leaves an ordinary launcher answered every time.
#include "fixtures.h"
#include "raw_peer.h"

#include "net/lan.h"
#include "net/lan_limits.h"
#include "net/net_io.h"
#include "net/net_reset.h"
#include "net/sockets.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

uint32_t address(int n) { return htonl(0x0A000000u + static_cast<uint32_t>(n)); } // 10.0.0.n

class LanLimits : public testing::Test {
protected:
  void SetUp() override { net_reset(); }
  void TearDown() override { net_reset(); }
};

TEST_F(LanLimits, EachSenderHasABucketOfItsOwn) {
  struct Row {
    const char *name;
    int senders;  // asking in turn, one query each time
    int queries;  // in all
    int every_ms; // between two queries
    int answered; // of sender 0's queries
  };
  const Row rows[] = {
      {"a burst of one sender answers four", 1, 100, 0, 4},
      // One query every millisecond for a second: four, then one at 250, 500 and 750 ms.
      {"a flood of a second answers eight at most", 1, 1000, 1, LAN_SOURCE_ANSWERS_PER_SECOND - 1},
      {"a launcher's three a second are always answered", 1, 30, 333, 30},
      {"another sender's flood takes nothing of it", 2, 2000, 1, 4 + 7},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    lan_limits_reset();
    int answered = 0;
    for (int i = 0; i < r.queries; i++) {
      int sender = i % r.senders;
      bool allowed = lan_source_allowed(address(sender), int64_t{100000} + int64_t{r.every_ms} * i);
      answered += sender == 0 && allowed ? 1 : 0;
    }
    EXPECT_EQ(answered, r.answered);
  }
}

// Made-up senders beyond the table push out the fullest buckets, never the one a flood emptied.
TEST_F(LanLimits, NewSendersCannotRefillAnEmptiedBucket) {
  const int64_t now = 5000;
  for (int i = 0; i < LAN_SOURCE_ANSWER_BURST; i++)
    ASSERT_TRUE(lan_source_allowed(address(1), now));
  EXPECT_FALSE(lan_source_allowed(address(1), now));
  for (int n = 2; n < 2 + 5 * LAN_SOURCES; n++)
    EXPECT_TRUE(lan_source_allowed(address(n), now)) << "a new sender's first query";
  EXPECT_FALSE(lan_source_allowed(address(1), now)) << "still empty";
  EXPECT_TRUE(lan_source_allowed(address(1), now + LAN_SOURCE_ANSWER_REFILL_MS)) << "and refilled in time";
}

// A UDP socket of the test's own on a loopback address, asking the game port.
struct Asker {
  int fd = -1;
  explicit Asker(const char *from) {
    fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    struct sockaddr_in at = {};
    at.sin_family = AF_INET;
    inet_pton(AF_INET, from, &at.sin_addr);
    if (bind(fd, reinterpret_cast<struct sockaddr *>(&at), sizeof at) != 0) {
      close(fd);
      fd = -1;
    }
    int big = 1 << 20;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
  }
  ~Asker() {
    if (fd >= 0)
      close(fd);
  }
  void ask(int n) const {
    uint8_t q[LAN_QUERY_BYTES];
    build_lan_query(q);
    struct sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(GAME_PORT);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < n; i++)
      sendto(fd, q, sizeof q, 0, reinterpret_cast<struct sockaddr *>(&to), sizeof to);
  }
  // The answers waiting, taken.
  int answers() const {
    int n = 0;
    uint8_t buffer[LAN_QUERY_BYTES];
    while (recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) == LAN_ANSWER_BYTES)
      n++;
    return n;
  }
};

int64_t fake_now;
int64_t fake_clock() { return fake_now; }

// One sender floods at 1,000 queries a second while a launcher asks once a second: a server at 40
// frames a second answers the launcher every time, and the flood no more than its own bucket.
TEST_F(LanLimits, AFloodFromOneSenderLeavesALauncherAnsweredEverySecond) {
  ASSERT_EQ(lan_socket_open(), 0);
  net_use_clock(fake_clock);
  Asker flood("127.0.0.2"), launcher("127.0.0.1");
  ASSERT_GE(flood.fd, 0);
  ASSERT_GE(launcher.fd, 0);
  const int seconds = 5, frames = 40;
  int launcher_answers = 0, flood_answers = 0;
  for (int second = 0; second < seconds; second++) {
    for (int frame = 0; frame < frames; frame++) {
      fake_now = 100000 + second * 1000 + frame * 1000 / frames;
      flood.ask(1000 / frames);
      if (frame == frames / 2)
        launcher.ask(1);
      lan_answer_queries();
    }
    launcher_answers += launcher.answers();
    flood_answers += flood.answers();
  }
  EXPECT_EQ(launcher_answers, seconds);
  EXPECT_LE(flood_answers, seconds * LAN_SOURCE_ANSWERS_PER_SECOND);
  EXPECT_GE(flood_answers, seconds * (LAN_SOURCE_ANSWERS_PER_SECOND - LAN_SOURCE_ANSWER_BURST));
}

} // namespace
