// Registering with a list server, without sockets: the heartbeat and challenge as exact bytes,
// the list server's three steps and its limits, the listing's text, and a game server's side:
// what it sends when, which challenges it takes, and what its log says about being reached.
#include "fixtures.h"
#include "raw_peer.h"

#include "core/message_log.h"
#include "core/settings.h"
#include "net/keyed_hash.h"
#include "net/lan.h"
#include "net/list_datagrams.h"
#include "net/list_heartbeat.h"
#include "net/list_registry.h"
#include "net/net_reset.h"

#include <arpa/inet.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Gives every byte of the token its own value, counting up from first, so a codec that shifts,
// swaps or drops a byte cannot pass by luck: token_of(0xA0) is A0, A1, A2 and so on. With a first
// of 1 or more the token starts with a nonzero byte, which sets it apart from ListToken{}, the
// all-zero form that stands for having no token.
ListToken token_of(uint8_t first) {
  ListToken t = {};
  for (int i = 0; i < LIST_TOKEN_BYTES; i++)
    t.bytes[i] = static_cast<uint8_t>(first + i);
  return t;
}

Bytes heartbeat(int port, const ListToken &t) {
  // The buffer starts as 0xEE so that any byte the encoder leaves unwritten shows up as a
  // difference, above all in the run of zeros after the token.
  Bytes b(LIST_HEARTBEAT_BYTES, 0xEE);
  encode_list_heartbeat(port, t, b.data());
  return b;
}

// Checks the encoders against literal bytes first and only then the decoders. A round trip alone
// would also pass if both sides shared the same mistake in the layout.
TEST(ListDatagrams, TheHeartbeatAndTheChallengeAreExactlyTheseBytes) {
  ListToken t = token_of(0xA0);
  Bytes token_bytes(t.bytes, t.bytes + LIST_TOKEN_BYTES);
  // The port follows the magic and the version byte with its low byte first: 2778 is 0x0ADA, so DA
  // comes before 0A.
  Bytes heartbeat_head = {'G', 'R', 'U', 'B', 'O', '+', 1, 0xDA, 0x0A};
  EXPECT_EQ(heartbeat(2778, t), heartbeat_head + token_bytes + Bytes(39, 0));
  Bytes challenge(LIST_CHALLENGE_BYTES, 0xEE);
  encode_list_challenge(t, challenge.data());
  Bytes challenge_head = {'G', 'R', 'U', 'B', 'O', '*', 1};
  EXPECT_EQ(challenge, challenge_head + token_bytes);

  int port = 0;
  ListToken back = {};
  // Port 40000 lies above 32767, so reading the two bytes as a signed 16-bit number would give a
  // negative port here.
  ASSERT_TRUE(decode_list_heartbeat(heartbeat(40000, t).data(), LIST_HEARTBEAT_BYTES, port, back));
  EXPECT_EQ(port, 40000);
  EXPECT_EQ(memcmp(back.bytes, t.bytes, LIST_TOKEN_BYTES), 0);
  ListToken from_challenge = {};
  ASSERT_TRUE(decode_list_challenge(challenge.data(), LIST_CHALLENGE_BYTES, from_challenge));
  EXPECT_EQ(memcmp(from_challenge.bytes, t.bytes, LIST_TOKEN_BYTES), 0);
  // Nothing the list server sends is larger than the heartbeat that caused it.
  EXPECT_LT(LIST_CHALLENGE_BYTES, LIST_HEARTBEAT_BYTES);
  // The LAN query goes out in reply to a heartbeat that carries a token, so it has to keep to the
  // same size bound as the challenge.
  EXPECT_LE(LAN_QUERY_BYTES, LIST_HEARTBEAT_BYTES);
}

// Each datagram goes through both decoders, so a well-formed message of one kind also proves that
// the other decoder refuses it. Apart from the two good rows, each row departs from a good message
// in one way or is empty, which keeps the reason for a refusal clear.
TEST(ListDatagrams, MalformedHeartbeatsAndChallengesAreRefused) {
  struct Row {
    const char *name;
    Bytes datagram;
    bool heartbeat_ok, challenge_ok;
  };
  Bytes h = heartbeat(2778, token_of(1));
  Bytes c(LIST_CHALLENGE_BYTES);
  encode_list_challenge(token_of(1), c.data());
  // Copies of the two good messages, to be spoiled one byte each. In both layouts byte 5 is the
  // last of the magic, '+' for a heartbeat and '*' for a challenge, and byte 6 is the version.
  Bytes magic = h, version = h, tail = h, port0 = heartbeat(0, token_of(1)), cmagic = c, cversion = c;
  magic[5] = '?';
  version[6] = 2;
  tail[63] = 1;
  cmagic[5] = '+';
  cversion[6] = 0;
  const Row rows[] = {
      {"a heartbeat", h, true, false},
      {"a challenge", c, false, true},
      {"empty", Bytes{}, false, false},
      {"a heartbeat short by one", Bytes(h.begin(), h.end() - 1), false, false},
      {"a heartbeat long by one", h + Bytes{0}, false, false},
      {"a challenge long by one", c + Bytes{0}, false, false},
      {"a heartbeat with the wrong magic", magic, false, false},
      {"a heartbeat of version 2", version, false, false},
      {"a heartbeat with a byte after the token", tail, false, false},
      {"a heartbeat for TCP port 0", port0, false, false},
      {"a challenge with the heartbeat's magic", cmagic, false, false},
      {"a challenge of version 0", cversion, false, false},
  };
  for (const Row &r : rows) {
    int port = -1;
    ListToken t = {};
    // For the empty row data() may be null, so the decoders have to settle the length before they
    // read a byte.
    int n = static_cast<int>(r.datagram.size());
    EXPECT_EQ(decode_list_heartbeat(r.datagram.data(), n, port, t), r.heartbeat_ok) << r.name;
    EXPECT_EQ(decode_list_challenge(r.datagram.data(), n, t), r.challenge_ok) << r.name;
  }
}

// Key and message are simply the bytes 0, 1, 2 and so on. Lengths 0 and 15 cover an empty message
// and one that is no multiple of eight bytes, where the leftover bytes take part in the hash. The
// 128-bit result is compared byte by byte, which fixes its output order as well as its value.
TEST(KeyedHash, TheReferenceVectors) {
  uint8_t key[16], message[15];
  for (int i = 0; i < 16; i++)
    key[i] = static_cast<uint8_t>(i);
  for (int i = 0; i < 15; i++)
    message[i] = static_cast<uint8_t>(i);
  EXPECT_EQ(keyed_hash_64(key, message, 0), 0x726fdb47dd0e0e31ULL);
  EXPECT_EQ(keyed_hash_64(key, message, 15), 0xa129ca6149be45e5ULL);
  uint8_t wide[16];
  keyed_hash_128(key, message, 0, wide);
  const uint8_t expected[16] = {0xa3, 0x81, 0x7f, 0x04, 0xba, 0x25, 0xa8, 0xe6,
                                0x6d, 0xf6, 0x72, 0x14, 0xc7, 0x55, 0x02, 0x93};
  EXPECT_EQ(Bytes(wide, wide + 16), Bytes(expected, expected + 16));
}

// ---- The list server.

constexpr uint32_t HOME = 0x0A000001;  // 10.0.0.1
// In the list server's tests addresses and ports are plain numbers in host order, as the address
// and port in the expected JSON show. The game server's tests further down build their peers with
// htonl and htons instead.
constexpr uint32_t OTHER = 0x0A000002; // 10.0.0.2
constexpr uint16_t BEAT_PORT = 2778;   // the source port of a game's heartbeats
// The tests hand every time to the registry as an argument, so they can stand on either side of a
// limit to the millisecond without waiting for it.
constexpr int64_t T0 = 1000000;

// Starts from a zeroed answer, so a field not set here, such as teamplay, reads as off in the
// listing. A state of 0 is listed as "lobby" and 1 as "playing".
LanAnswer answer_of(const char *name, const char *level, int port) {
  LanAnswer a = {};
  a.state = 0;
  a.game_type = 1;
  a.players = 2;
  a.capacity = 8;
  a.flags = LAN_FLAG_DEDICATED | LAN_FLAG_JOINABLE;
  snprintf(a.server_name, sizeof a.server_name, "%s", name);
  snprintf(a.level, sizeof a.level, "%s", level);
  a.port = port;
  return a;
}

// Feeds datagrams straight into one registry and keeps the last reply in out, so a test can read
// the challenge or query that a step produced and build the next step from it.
struct ListFixture : testing::Test {
  ListRegistry r;
  ListSend out = {};
  // Some tests call this again halfway to start over, so they rely on list_registry_start emptying
  // a registry already in use, its games and counters included. The fixed secret gives the same
  // tokens on every run.
  void SetUp() override {
    uint8_t secret[16];
    for (int i = 0; i < 16; i++)
      secret[i] = static_cast<uint8_t>(7 * i + 3);
    list_registry_start(r, secret, LIST_EXPIRY_MS, T0);
  }
  bool take(const Bytes &b, uint32_t address, uint16_t port, int64_t now) {
    // Cleared before each call so that a check after a datagram without a reply cannot read the
    // reply to an earlier one. A test that needs a value from out later has to copy it before the
    // next take().
    out = ListSend{};
    bool sends = list_registry_take(r, b.data(), static_cast<int>(b.size()), {address, port}, now, out);
    // Whatever goes back is never larger than what came.
    if (sends) {
      EXPECT_LE(out.length, static_cast<int>(b.size()));
    }
    return sends;
  }
  Bytes answer_bytes(const LanAnswer &a) {
    Bytes b(LAN_ANSWER_BYTES);
    encode_lan_answer(a, b.data());
    return b;
  }
  // The three steps for a game at `address` on `tcp_port`, the answer taken at once.
  void register_game(uint32_t address, int tcp_port, int64_t now, const char *name = "box", bool answer = true) {
    // A failed ASSERT leaves only this helper, not the test that called it, so the test runs on
    // and may report further failures that follow from the first.
    ASSERT_TRUE(take(heartbeat(tcp_port, ListToken{}), address, BEAT_PORT, now));
    ListToken t;
    ASSERT_TRUE(decode_list_challenge(out.bytes, out.length, t));
    // Sends the same heartbeat again with the token just read from the challenge. This replaces
    // the challenge in out with the LAN query that the next check looks at.
    ASSERT_TRUE(take(heartbeat(tcp_port, t), address, BEAT_PORT, now));
    ASSERT_TRUE(lan_query_ok(out.bytes, out.length));
    if (answer)
      take(answer_bytes(answer_of(name, "Pit", tcp_port)), address, static_cast<uint16_t>(tcp_port), now);
  }
  // Counts the games that would be shown at that time. r.games can hold more, since a game that
  // has sent a good token but has not yet answered takes a place there too.
  size_t listed(int64_t now) { return list_registry_listed(r, now).size(); }
};

// The heartbeats come from port 40001 but name TCP port 2790, so the checks can tell which port
// each reply goes to: the challenge returns to the source port, while the query goes to the named
// one.
TEST_F(ListFixture, AGameIsListedAfterTheChallengeTheTokenAndTheAnswer) {
  // 1. No token: a challenge back to the source address and port, with that address's token.
  ASSERT_TRUE(take(heartbeat(2790, ListToken{}), HOME, 40001, T0));
  EXPECT_EQ(out.to.address, HOME);
  EXPECT_EQ(out.to.port, 40001);
  EXPECT_FALSE(out.query); // from the port the heartbeat came to
  ListToken t;
  ASSERT_TRUE(decode_list_challenge(out.bytes, out.length, t));
  ListToken want = list_token_for(r, HOME, T0);
  EXPECT_EQ(memcmp(t.bytes, want.bytes, LIST_TOKEN_BYTES), 0);
  EXPECT_EQ(listed(T0), 0u);
  // 2. The token: the LAN query to the source address at the TCP port.
  ASSERT_TRUE(take(heartbeat(2790, t), HOME, 40001, T0 + 10));
  EXPECT_TRUE(lan_query_ok(out.bytes, out.length));
  EXPECT_EQ(out.to.address, HOME);
  EXPECT_EQ(out.to.port, 2790);
  EXPECT_EQ(listed(T0 + 10), 0u);
  // 3. The answer from there: listed, with its details.
  EXPECT_FALSE(take(answer_bytes(answer_of("lanbox", "Pit", 2790)), HOME, 2790, T0 + 40));
  std::vector<const ListedGame *> games = list_registry_listed(r, T0 + 3000);
  ASSERT_EQ(games.size(), 1u);
  EXPECT_STREQ(games[0]->answer.server_name, "lanbox");
  // This is 3000 ms after the heartbeat at T0 + 10 that led to the answer, and 2970 ms after the
  // answer itself; the seen field is expected to be 3. The whole text is compared, so the order of
  // the fields and the line breaks are fixed as well.
  EXPECT_EQ(list_servers_json(r, T0 + 3010),
            "[\n{\"address\":\"10.0.0.1\",\"port\":2790,\"name\":\"lanbox\",\"level\":\"Pit\",\"game_type\":1,"
            "\"teamplay\":false,\"players\":2,\"capacity\":8,\"state\":\"lobby\",\"dedicated\":true,\"joinable\":true,"
            "\"seen\":3}\n]\n");
}

TEST_F(ListFixture, WhatNeverGetsAGameListed) {
  struct Row {
    const char *name;
    // After a heartbeat with HOME's token from HOME for TCP port 2790 at T0:
    Bytes datagram;
    uint32_t address;
    uint16_t port;
    int64_t at;
  };
  // The same good answer serves the first three rows, so there only the sender or the time can be
  // the cause of the refusal.
  LanAnswer good = answer_of("x", "Pit", 2790);
  const Row rows[] = {
      {"an answer from another address", answer_bytes(good), OTHER, 2790, T0 + 10},
      {"an answer from another port", answer_bytes(good), HOME, 2791, T0 + 10},
      {"an answer after the query's time", answer_bytes(good), HOME, 2790, T0 + LIST_QUERY_WAIT_MS + 1},
      {"a query instead of an answer", Bytes(LAN_QUERY_BYTES, 0), HOME, 2790, T0 + 10},
      {"an answer one byte short", Bytes(LAN_ANSWER_BYTES - 1, 0), HOME, 2790, T0 + 10},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh registry for each row, so that no query left open by the row before can take this
    // row's datagram.
    SetUp();
    // Asks list_token_for for the token instead of going through a challenge, which brings the
    // game straight to the point where a query is out and an answer is awaited.
    ASSERT_TRUE(take(heartbeat(2790, list_token_for(r, HOME, T0)), HOME, BEAT_PORT, T0));
    EXPECT_FALSE(take(row.datagram, row.address, row.port, row.at));
    EXPECT_EQ(listed(row.at), 0u);
  }
}

TEST_F(ListFixture, AForgedOrStaleTokenOnlyGetsAChallenge) {
  struct Row {
    const char *name;
    ListToken token;
    int64_t at;
  };
  // The tokens are all made here, at T0 where they are real ones. The third is therefore good when
  // made and too old only because its heartbeat is sent two periods later.
  const Row rows[] = {
      {"another address's token", list_token_for(r, OTHER, T0), T0},
      {"a made-up token", token_of(9), T0},
      {"the token of two periods ago", list_token_for(r, HOME, T0), T0 + 2 * LIST_SECRET_PERIOD_MS},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(take(heartbeat(2778, row.token), HOME, BEAT_PORT, row.at));
    ListToken t;
    EXPECT_TRUE(decode_list_challenge(out.bytes, out.length, t));
    EXPECT_EQ(out.to.port, BEAT_PORT);
  }
  // The last period's token still counts, so a game's token outlives a change of the secret.
  int64_t next = (T0 / LIST_SECRET_PERIOD_MS + 1) * LIST_SECRET_PERIOD_MS + 5;
  ASSERT_TRUE(take(heartbeat(2778, list_token_for(r, HOME, T0)), HOME, BEAT_PORT, next));
  EXPECT_TRUE(lan_query_ok(out.bytes, out.length));
}

TEST_F(ListFixture, OneAnswerPerQueryAndEachHeartbeatAsksAgain) {
  register_game(HOME, 2778, T0, "first");
  ASSERT_TRUE(take(heartbeat(2778, list_token_for(r, HOME, T0)), HOME, BEAT_PORT, T0 + 10));
  ASSERT_TRUE(out.query);
  // Copied now because the next take() clears out.
  int first_socket = out.query_socket;
  take(answer_bytes(answer_of("first", "Pit", 2778)), HOME, 2778, T0 + 11);
  // A second answer to the same query changes nothing.
  take(answer_bytes(answer_of("second", "Pit", 2778)), HOME, 2778, T0 + 20);
  // This answer comes 10 ms after its query, well in time, as the 30 ms in the first test of this
  // fixture were accepted. It is refused because the query has already been answered.
  EXPECT_STREQ(list_registry_listed(r, T0 + 20)[0]->answer.server_name, "first");
  // The next heartbeat asks again, from the next query socket, and its answer is taken.
  ASSERT_TRUE(take(heartbeat(2778, list_token_for(r, HOME, T0)), HOME, BEAT_PORT, T0 + 15000));
  EXPECT_TRUE(out.query);
  // The sockets are used in turn, and the remainder leads from the last one back to socket 0.
  EXPECT_EQ(out.query_socket, (first_socket + 1) % LIST_QUERY_SOCKETS);
  take(answer_bytes(answer_of("third", "Pit", 2778)), HOME, 2778, T0 + 15020);
  EXPECT_STREQ(list_registry_listed(r, T0 + 15020)[0]->answer.server_name, "third");
}

// Three games show the three cases: one that stops answering, one that never answered and one that
// goes on answering. A heartbeat alone must not keep a game listed, or a server that players
// cannot reach would stay in the list for as long as it kept sending.
TEST_F(ListFixture, GamesGoAtTheirExpiryAfterTheLastAnsweredHeartbeat) {
  register_game(HOME, 2778, T0);
  register_game(OTHER, 2778, T0, "silent", false); // heartbeats, never answers
  register_game(OTHER, 2779, T0);
  // The answered one of OTHER keeps answering; HOME answers no more, though it sends heartbeats.
  for (int64_t t = T0 + 15000; t < T0 + 60000; t += 15000) {
    take(heartbeat(2778, list_token_for(r, HOME, t)), HOME, BEAT_PORT, t);
    take(heartbeat(2779, list_token_for(r, OTHER, t)), OTHER, BEAT_PORT, t);
    take(answer_bytes(answer_of("box", "Pit", 2779)), OTHER, 2779, t + 5);
  }
  list_registry_expire(r, T0 + LIST_EXPIRY_MS - 1);
  // The two are HOME's game and OTHER's on port 2779. One millisecond later the age of HOME's last
  // answered heartbeat equals LIST_EXPIRY_MS, and reaching the limit is enough to go.
  EXPECT_EQ(listed(T0 + LIST_EXPIRY_MS - 1), 2u);
  list_registry_expire(r, T0 + LIST_EXPIRY_MS);
  std::vector<const ListedGame *> left = list_registry_listed(r, T0 + LIST_EXPIRY_MS);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0]->at.port, 2779);
  EXPECT_EQ(r.games.size(), 1u); // the silent one has gone too
}

TEST_F(ListFixture, SixteenGamesPerAddressAndTenThousandInAll) {
  // register_game sends two heartbeats for each game, all of them at T0, so the allowance for one
  // address has to cover twice LIST_MAX_GAMES_PER_ADDRESS at once. A smaller LIST_HEARTBEAT_BURST
  // would make this loop fail before the limit on games is reached.
  for (int i = 0; i < LIST_MAX_GAMES_PER_ADDRESS; i++)
    register_game(HOME, 3000 + i, T0);
  // The token is good, so the refusal comes from the limit, and nothing is sent back, not even a
  // challenge.
  EXPECT_FALSE(take(heartbeat(4000, list_token_for(r, HOME, T0)), HOME, BEAT_PORT, T0 + 100));
  EXPECT_EQ(listed(T0 + 100), size_t(LIST_MAX_GAMES_PER_ADDRESS));
  // Once one has gone, there is room for another.
  SetUp();
  // Only the first game dates from T0, the others from 30 seconds later, so the expiry below frees
  // exactly one place.
  for (int i = 0; i < LIST_MAX_GAMES_PER_ADDRESS; i++)
    register_game(HOME, 3000 + i, i == 0 ? T0 : T0 + 30000);
  list_registry_expire(r, T0 + LIST_EXPIRY_MS);
  EXPECT_TRUE(
      take(heartbeat(4000, list_token_for(r, HOME, T0 + LIST_EXPIRY_MS)), HOME, BEAT_PORT, T0 + LIST_EXPIRY_MS));

  SetUp();
  int64_t now = T0;
  // Fills the registry with a full set of games for each address before moving to the next. With
  // sixteen to an address, n = 37 gives address 0x0B000002 (37 / 16 = 2) and port 3005 (37 % 16 =
  // 5). Tokens made directly spare the challenge step, whose rate limit would otherwise stop the
  // loop, and no answers are needed because a heartbeat with a good token already takes a place.
  for (int n = 0; n < LIST_MAX_GAMES; n++) {
    uint32_t address = 0x0B000000 + static_cast<uint32_t>(n / LIST_MAX_GAMES_PER_ADDRESS);
    ListToken t = list_token_for(r, address, now);
    ASSERT_TRUE(take(heartbeat(3000 + n % LIST_MAX_GAMES_PER_ADDRESS, t), address, BEAT_PORT, now)) << n;
  }
  // HOME has no game in this registry, so its own limit cannot be what refuses it; the total is.
  EXPECT_FALSE(take(heartbeat(2778, list_token_for(r, HOME, now)), HOME, BEAT_PORT, now));
  EXPECT_EQ(r.games.size(), size_t(LIST_MAX_GAMES));
  EXPECT_EQ(r.counts.refused_full, 1);
}

TEST_F(ListFixture, AFloodFromOneAddressDoesNotCrowdOutTheOthers) {
  int flood_taken = 0, others_asked = 0;
  // A second of 1,000 heartbeats from OTHER, while HOME's sixteen games each send one.
  for (int i = 0; i < 1000; i++) {
    int64_t now = T0 + i;
    if (take(heartbeat(2778, list_token_for(r, OTHER, now)), OTHER, BEAT_PORT, now))
      flood_taken++;
    // True at i = 0, 60, 120 up to 900, which gives HOME's games on ports 3000 to 3015 one
    // heartbeat each, spread through the flood.
    if (i % 60 == 0 && i / 60 < LIST_MAX_GAMES_PER_ADDRESS) {
      int port = 3000 + i / 60;
      if (take(heartbeat(port, list_token_for(r, HOME, now)), HOME, BEAT_PORT, now)) {
        others_asked++;
        take(answer_bytes(answer_of("box", "Pit", port)), HOME, static_cast<uint16_t>(port), now + 1);
      }
    }
  }
  // The flooder may use up its burst and then what a second adds to it. The bound is an upper one,
  // as the test does not depend on how the last fraction is rounded.
  EXPECT_LE(flood_taken, LIST_HEARTBEAT_BURST + LIST_HEARTBEATS_PER_SECOND);
  EXPECT_EQ(others_asked, LIST_MAX_GAMES_PER_ADDRESS);
  EXPECT_EQ(listed(T0 + 1000), size_t(LIST_MAX_GAMES_PER_ADDRESS)); // the flooder never answers
}

TEST_F(ListFixture, ChallengesGoOutAtTheirRateAfterTheirBurst) {
  // Tokenless heartbeats from ever new addresses, four a millisecond for two seconds: the
  // challenges are the burst and then one each millisecond.
  int first_second = 0, second_second = 0;
  for (int ms = 0; ms < 2000; ms++)
    for (int k = 0; k < 4; k++) {
      // ms * 4 + k differs for every heartbeat, from 0 to 7999, so no address comes twice and a
      // limit per address has nothing to act on. Only the limit on all challenges together can
      // hold them back.
      uint32_t address = 0x0C000000 + static_cast<uint32_t>(ms * 4 + k);
      if (take(heartbeat(2778, ListToken{}), address, BEAT_PORT, T0 + ms))
        (ms < 1000 ? first_second : second_second)++;
    }
  // The burst is there in full at ms 0, and the allowance then grows by one at each of ms 1 to
  // 999, hence the minus one. Since four are asked for each millisecond, the allowance never
  // returns to its full size and none of the growth is lost. The second half, ms 1000 to 1999,
  // starts with the burst used up and gets growth alone.
  EXPECT_EQ(first_second, LIST_CHALLENGE_BURST + LIST_CHALLENGES_PER_SECOND - 1);
  EXPECT_EQ(second_second, LIST_CHALLENGES_PER_SECOND);
}

TEST_F(ListFixture, MalformedDatagramsAreIgnored) {
  Bytes h = heartbeat(2778, ListToken{});
  const Bytes rows[] = {Bytes(1, 'G'), Bytes(h.begin(), h.end() - 1), h + Bytes{0}, Bytes(1500, 0xFF)};
  for (const Bytes &b : rows)
    EXPECT_FALSE(take(b, HOME, BEAT_PORT, T0));
  // Read before the empty datagram is sent, so the test leaves open whether an empty one is
  // counted.
  EXPECT_EQ(r.counts.ignored, 4);
  EXPECT_FALSE(take(Bytes{}, HOME, BEAT_PORT, T0));
  EXPECT_TRUE(r.games.empty());
  // A datagram from port 0 cannot be answered.
  EXPECT_FALSE(take(h, HOME, 0, T0));
}

TEST_F(ListFixture, NamesAreEscapedInTheJsonAndTheHtml) {
  ASSERT_TRUE(take(heartbeat(2778, list_token_for(r, HOME, T0)), HOME, BEAT_PORT, T0));
  // The name goes through the answer's encoding and decoding before it is printed. It holds a
  // quote, a backslash, a control byte and a byte above 127, and the level holds the characters
  // that matter to HTML but not to JSON.
  LanAnswer a = answer_of("a\"b\\c\x01\xE9", "<b>&", 2778);
  a.state = 1;
  a.teamplay = 1;
  take(answer_bytes(a), HOME, 2778, T0 + 1);
  std::string json = list_servers_json(r, T0 + 1);
  EXPECT_NE(json.find("\"name\":\"a\\\"b\\\\c\\u0001\\u00e9\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"level\":\"<b>&\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"teamplay\":true"), std::string::npos) << json;
  EXPECT_NE(json.find("\"state\":\"playing\""), std::string::npos) << json;
  std::string html = list_servers_html(r, T0 + 1);
  // The control byte has no HTML form here and becomes a question mark, while 0xE9 becomes its
  // decimal reference, 14 * 16 + 9 = 233. The backslash needs no escape in HTML.
  EXPECT_NE(html.find("<td>a&quot;b\\c?&#233;</td><td>&lt;b&gt;&amp;</td>"), std::string::npos) << html;
  EXPECT_NE(html.find("1 game "), std::string::npos);
  SetUp();
  EXPECT_EQ(list_servers_json(r, T0), "[]\n");
}

// ---- A game server's side.

TEST(ListServerNames, TheEntriesOfListServer) {
  struct Row {
    const char *text;
    std::vector<std::string> hosts; // "host:port", or "!host" for one that is not ok
  };
  // An entry without a port gets 2780, spaces around an entry are dropped, and nothing between two
  // commas is no entry at all. An entry with a bad port or without a host is still returned,
  // marked not ok and with its host text, so that the log can name it. The last row gives ten
  // names, of which the first eight are kept.
  const Row rows[] = {
      {"", {}},
      {"list.example.org", {"list.example.org:2780"}},
      {" a.example:2790 , 10.0.0.7 ,, ", {"a.example:2790", "10.0.0.7:2780"}},
      {"a:0,b:65536,c:x,:2790,d:", {"!a", "!b", "!c", "!", "!d"}},
      {"[::1]:2780", {"![::1]"}},
      {"a,b,c,d,e,f,g,h,i,j", {"a:2780", "b:2780", "c:2780", "d:2780", "e:2780", "f:2780", "g:2780", "h:2780"}},
  };
  for (const Row &row : rows) {
    ListServerName names[LIST_SERVERS_MAX];
    int n = parse_list_servers(row.text, names, LIST_SERVERS_MAX);
    std::vector<std::string> got;
    for (int i = 0; i < n; i++)
      got.push_back(names[i].ok ? std::string(names[i].host) + ":" + std::to_string(names[i].port)
                                : "!" + std::string(names[i].host));
    EXPECT_EQ(got, row.hosts) << row.text;
  }
}

struct Sent {
  Bytes bytes;
  LanPeer to;
};
// Kept outside the fixture because the sender is a plain function and has no object to store into.
// It lasts from test to test, so SetUp clears it.
std::vector<Sent> sent;
int record_send(const uint8_t *data, int length, const LanPeer &to) {
  // Copies the bytes, so the checks do not depend on how long the caller keeps its buffer.
  sent.push_back({Bytes(data, data + length), to});
  return 0;
}

// Runs the game server's side with record_send in place of a socket. The tests drive it by calling
// list_heartbeat_step with chosen times and handing it challenges, then read what went into sent
// and the log.
class GameRegistration : public ScratchDir {
protected:
  // The peer that settings.ListServer names in SetUp, in network byte order. A challenge has to
  // match both its address and its port to be taken.
  LanPeer list = {htonl(0x7F000001), htons(2790)};
  void SetUp() override {
    ScratchDir::SetUp();
    // The reset comes first so that nothing from an earlier test is left, and the setting and the
    // sender are in place before list_heartbeat_start, so that it starts with this list server and
    // no real socket.
    net_reset();
    sent.clear();
    snprintf(settings.ListServer, sizeof settings.ListServer, "127.0.0.1:2790");
    list_heartbeat_use_sender(record_send);
    list_heartbeat_start();
  }
  void TearDown() override {
    net_reset();
    ScratchDir::TearDown();
  }
  Bytes challenge(const ListToken &t) {
    Bytes c(LIST_CHALLENGE_BYTES);
    encode_list_challenge(t, c.data());
    return c;
  }
  // The token of the last heartbeat sent, and that it was one.
  ListToken last_token() {
    int port = 0;
    ListToken t = {};
    EXPECT_FALSE(sent.empty());
    // The guard keeps back() off an empty vector, which would be undefined; the test has then
    // already failed, and a zero token is returned.
    if (!sent.empty()) {
      EXPECT_TRUE(decode_list_heartbeat(sent.back().bytes.data(), static_cast<int>(sent.back().bytes.size()), port, t));
    }
    EXPECT_EQ(port, settings.Port);
    return t;
  }
};

TEST_F(GameRegistration, HeartbeatsGoEveryIntervalAndSoonAfterAChange) {
  list_heartbeat_step(T0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].to.address, list.address);
  EXPECT_EQ(sent[0].to.port, list.port);
  EXPECT_TRUE(list_token_is_zero(last_token()));
  // One millisecond short of the interval nothing goes out, so the interval is exactly 15 seconds.
  list_heartbeat_step(T0 + 14999);
  EXPECT_EQ(sent.size(), 1u);
  list_heartbeat_step(T0 + 15000);
  EXPECT_EQ(sent.size(), 2u);
  // A change of what the server would answer: a heartbeat a second after the last, not sooner.
  settings.GameType = 0;
  list_heartbeat_step(T0 + 15300);
  list_heartbeat_step(T0 + 15999);
  EXPECT_EQ(sent.size(), 2u);
  // The last heartbeat went out at T0 + 15000, so one second after it is T0 + 16000, although the
  // change was first seen at 15300.
  list_heartbeat_step(T0 + 16000);
  EXPECT_EQ(sent.size(), 3u);
  list_heartbeat_step(T0 + 17000);
  EXPECT_EQ(sent.size(), 3u); // nothing changed since
}

TEST_F(GameRegistration, OnlyTheNamedListServersChallengesAreTaken) {
  list_heartbeat_step(T0);
  // Drops the first heartbeat, so that everything in sent from here on is a reply to a challenge
  // or a later step.
  sent.clear();
  struct Row {
    const char *name;
    LanPeer from;
  };
  const Row rows[] = {
      {"another address", {htonl(0x7F000002), htons(2790)}},
      {"another port", {htonl(0x7F000001), htons(2791)}},
  };
  for (const Row &row : rows) {
    Bytes c = challenge(token_of(5));
    // True says that the datagram was a challenge and has been dealt with, not that its token was
    // accepted. That nothing was sent is what shows the refusal.
    EXPECT_TRUE(list_heartbeat_take(c.data(), static_cast<int>(c.size()), row.from, T0 + 10)) << row.name;
  }
  EXPECT_TRUE(sent.empty());
  // A query is no challenge.
  Bytes q(LAN_QUERY_BYTES);
  build_lan_query(q.data());
  EXPECT_FALSE(list_heartbeat_take(q.data(), LAN_QUERY_BYTES, list, T0 + 10));
  // The list server's own: answered at once with its token, and kept from then on.
  Bytes c = challenge(token_of(40));
  // The answer goes out only 20 ms after the first heartbeat, so the one-second spacing that holds
  // for changes does not delay it.
  EXPECT_TRUE(list_heartbeat_take(c.data(), static_cast<int>(c.size()), list, T0 + 20));
  ASSERT_EQ(sent.size(), 1u);
  ListToken answered = last_token(), wanted = token_of(40);
  EXPECT_EQ(memcmp(answered.bytes, wanted.bytes, LIST_TOKEN_BYTES), 0);
  // A flurry of challenges gets one answer per LIST_CHALLENGE_ANSWER_MS; the newest token goes next.
  Bytes c2 = challenge(token_of(80));
  list_heartbeat_take(c2.data(), static_cast<int>(c2.size()), list, T0 + 20 + LIST_CHALLENGE_ANSWER_MS - 1);
  EXPECT_EQ(sent.size(), 1u);
  // 15 seconds after the heartbeat that answered the challenge. The token held back by the answer
  // limit was stored all the same and goes out now.
  list_heartbeat_step(T0 + 20 + 15000);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(last_token().bytes[0], 80);
}

TEST_F(GameRegistration, TheLogSaysWhetherTheListServerReachedUs) {
  list_heartbeat_step(T0);
  // The verdict is -1 while nothing is known, 0 for not reached and 1 for reached. A heartbeat
  // without a token gets no query, so the first step cannot lead to a verdict.
  EXPECT_EQ(list_heartbeat_verdict(), -1);
  Bytes c = challenge(token_of(1));
  list_heartbeat_take(c.data(), static_cast<int>(c.size()), list, T0 + 5);
  // No query within the wait: not reached.
  list_heartbeat_step(T0 + 5 + LIST_REACH_WAIT_MS);
  EXPECT_EQ(list_heartbeat_verdict(), -1);
  list_heartbeat_step(T0 + 6 + LIST_REACH_WAIT_MS);
  EXPECT_EQ(list_heartbeat_verdict(), 0);
  EXPECT_EQ(log_text(), "Not reachable from the internet: the list server got no answer\n");
  // The next heartbeat's query comes: reached, said once.
  list_heartbeat_step(T0 + 15000);
  list_heartbeat_saw_query(list, T0 + 15010);
  list_heartbeat_step(T0 + 15020);
  list_heartbeat_step(T0 + 15030);
  EXPECT_EQ(list_heartbeat_verdict(), 1);
  // The whole log is compared after two further steps, so a line written again at each step would
  // fail here.
  EXPECT_EQ(log_text(), "Not reachable from the internet: the list server got no answer\n"
                        "Reachable from the internet at 127.0.0.1:" +
                            std::to_string(settings.Port) + "\n");
  // One lost query is not yet a change; two in a row are.
  list_heartbeat_step(T0 + 30000);
  list_heartbeat_step(T0 + 30001 + LIST_REACH_WAIT_MS);
  // From no verdict a single missed query was enough for 0, but a verdict of 1 survives the first
  // miss. Otherwise one lost datagram would turn the verdict and write to the log.
  EXPECT_EQ(list_heartbeat_verdict(), 1);
  list_heartbeat_step(T0 + 45000);
  list_heartbeat_step(T0 + 45001 + LIST_REACH_WAIT_MS);
  EXPECT_EQ(list_heartbeat_verdict(), 0);
}

TEST_F(GameRegistration, NamesThatAreNotListServersAreSaid) {
  // SetUp has already started with a good list server, so the state and the log are cleared and
  // the start is made again with the bad names. The sender is set again after the reset, before
  // anything could be sent.
  net_reset();
  log_reset();
  // The first entry fails on its port and never reaches a lookup. The second is well formed but
  // cannot be found, as names under .invalid are reserved never to exist.
  snprintf(settings.ListServer, sizeof settings.ListServer, "a:0, no-such-host.invalid");
  list_heartbeat_use_sender(record_send);
  list_heartbeat_start();
  list_heartbeat_step(T0);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(log_text(), "ListServer: \"a\" is not HOST or HOST:PORT\nListServer: no-such-host.invalid not found\n");
}

} // namespace
