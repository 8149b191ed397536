// LAN discovery without sockets: the datagrams as exact bytes, what is refused, the answer rate
// and what a server says about itself.
#include "fixtures.h"
#include "raw_peer.h"

#include "content/player_profile.h"
#include "core/session.h"
#include "core/settings.h"
#include "net/lan.h"
#include "net/match_flags.h"
#include "net/net_reset.h"
#include "net/server.h"
#include "world/game_state.h"

#include <cstring>
#include <vector>

namespace {

// Gives the datagram that build_lan_query writes, sized to LAN_QUERY_BYTES. The next test pins it
// to literal bytes, so the tests that damage or cut a copy of it start from a known good query.
Bytes query_bytes() {
  Bytes q(LAN_QUERY_BYTES, 0);
  build_lan_query(q.data());
  return q;
}

TEST(LanDatagrams, TheQueryIsGruboQuestionMarkVersionOneAndZeros) {
  // Seven bytes and 57 zeros make 64. Comparing whole buffers checks the length too, so changing
  // LAN_QUERY_BYTES fails here as well.
  Bytes expected = Bytes{'G', 'R', 'U', 'B', 'O', '?', 1} + Bytes(57, 0);
  EXPECT_EQ(query_bytes(), expected);
}

TEST(LanDatagrams, OnlyExactlyTheQueryIsAQuery) {
  struct Row {
    const char *name;
    Bytes datagram;
    bool ok;
  };
  Bytes q = query_bytes();
  Bytes wrong_magic = q, wrong_version = q, trailing = q, lower = q;
  // Index 5 is the mark that tells a query ('?') from an answer ('!'), index 6 the version, and 63
  // the last byte of the padding. Each copy differs from the good query in one byte, so a refusal
  // can have only that cause.
  wrong_magic[5] = '!';
  wrong_version[6] = 2;
  trailing[63] = 1;
  lower[0] = 'g';
  const Row rows[] = {
      {"well-formed", q, true},
      {"empty", Bytes{}, false},
      {"short by one", Bytes(q.begin(), q.end() - 1), false},
      {"long by one", q + Bytes{0}, false},
      {"an answer's length", Bytes(q.begin(), q.begin() + LAN_ANSWER_BYTES), false},
      {"wrong magic", wrong_magic, false},
      {"lower-case magic", lower, false},
      {"wrong version", wrong_version, false},
      {"a byte after the version", trailing, false},
  };
  // The empty row passes length 0 with a data() pointer that may be null, so the length has to be
  // judged before a byte is read.
  for (const Row &r : rows)
    EXPECT_EQ(lan_query_ok(r.datagram.data(), static_cast<int>(r.datagram.size())), r.ok) << r.name;
}

LanAnswer sample_answer() {
  LanAnswer a = {};
  a.state = 1;
  a.game_type = 0;
  a.teamplay = 1;
  a.players = 3;
  a.capacity = 8;
  a.flags = LAN_FLAG_DEDICATED;
  strcpy(a.server_name, "lanbox");
  strcpy(a.level, "Pit");
  a.port = 2778;
  return a;
}

TEST(LanDatagrams, TheAnswerIsExactlyTheseBytesAndReadsBack) {
  // Filled with 0xEE rather than zeros, so that a byte the encoder leaves unwritten shows up in
  // the comparison.
  Bytes out(LAN_ANSWER_BYTES, 0xEE);
  encode_lan_answer(sample_answer(), out.data());
  // Thirteen single bytes, two texts of 21 bytes each and the port make 57. The port goes low byte
  // first: 2778 is 0x0ADA, sent as DA 0A.
  Bytes expected = Bytes{'G', 'R', 'U', 'B', 'O', '!', 1, 1, 0, 1, 3, 8, 1} + field("lanbox", 21) + field("Pit", 21) +
                   Bytes{0xDA, 0x0A};
  EXPECT_EQ(out, expected);

  LanAnswer back = {};
  ASSERT_TRUE(decode_lan_answer(out.data(), LAN_ANSWER_BYTES, back));
  EXPECT_EQ(back.state, 1);
  EXPECT_EQ(back.game_type, 0);
  EXPECT_EQ(back.teamplay, 1);
  EXPECT_EQ(back.players, 3);
  EXPECT_EQ(back.capacity, 8);
  EXPECT_EQ(back.flags, LAN_FLAG_DEDICATED);
  EXPECT_STREQ(back.server_name, "lanbox");
  EXPECT_STREQ(back.level, "Pit");
  EXPECT_EQ(back.port, 2778);
}

TEST(LanDatagrams, MalformedAnswersAreRefusedAndTextsAlwaysEnd) {
  Bytes good(LAN_ANSWER_BYTES, 0);
  encode_lan_answer(sample_answer(), good.data());
  Bytes wrong_magic = good, wrong_version = good, unterminated = good;
  wrong_magic[5] = '?';
  wrong_version[6] = 0;
  // The server name starts at offset 13, after the single bytes. Overwriting all 21 of its bytes
  // leaves no zero before the level, which follows at offset 34.
  for (int i = 0; i < 21; i++)
    unterminated[13 + i] = 'x';
  struct Row {
    const char *name;
    Bytes datagram;
    bool ok;
  };
  const Row rows[] = {{"well-formed", good, true},
                      {"short", Bytes(good.begin(), good.end() - 1), false},
                      {"long", good + Bytes{0}, false},
                      {"a query", query_bytes(), false},
                      {"wrong magic", wrong_magic, false},
                      {"wrong version", wrong_version, false},
                      {"a name without its zero byte", unterminated, true}};
  for (const Row &r : rows) {
    LanAnswer a = {};
    // A marker: a refused datagram must leave the caller's struct as it was, so the text has to
    // survive every row that fails to decode.
    strcpy(a.level, "untouched");
    bool ok = decode_lan_answer(r.datagram.data(), static_cast<int>(r.datagram.size()), a);
    EXPECT_EQ(ok, r.ok) << r.name;
    if (!ok) {
      EXPECT_STREQ(a.level, "untouched") << r.name;
    }
  }
  LanAnswer a = {};
  ASSERT_TRUE(decode_lan_answer(unterminated.data(), LAN_ANSWER_BYTES, a));
  // Of the 21 bytes received 20 are kept, and the last place holds the terminator, so reading the
  // name cannot run on into the level.
  EXPECT_EQ(std::string(a.server_name), std::string(20, 'x'));
}

// A server replying to a query therefore sends no more bytes than it received: 57 against 64.
TEST(LanDatagrams, AnAnswerIsNeverLargerThanAQuery) { EXPECT_LE(LAN_ANSWER_BYTES, LAN_QUERY_BYTES); }

class LanServer : public ScratchDir {
protected:
  // The reset comes both before and after each test, so the answer allowance and the slots neither
  // arrive used nor leak into the next one. The base class is set up first and torn down last.
  void SetUp() override {
    ScratchDir::SetUp();
    net_reset();
  }
  void TearDown() override {
    net_reset();
    ScratchDir::TearDown();
  }
};

TEST_F(LanServer, FiftyAnswersInAnySecondAndTenAtOnce) {
  struct Row {
    const char *name;
    int queries, every_ms; // a stream of queries
    int answered;
  };
  const Row rows[] = {
      {"a burst answers ten", 200, 0, 10},
      // One query every 0.1 ms for a second: ten, then one per 25 ms at 25, 50 ... 975.
      {"a flood of a second answers about fifty", 10000, 0, 10 + 39},
      {"one a second is always answered", 30, 1000, 30},
      // Every 10 ms for ten seconds (the last at 9,990 ms): ten, then one per 25 ms.
      {"a steady 100 a second gets 40 a second after the burst", 1000, 10, 10 + 9990 / 25},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    // Each row needs a full allowance; otherwise the burst spent by the row before would lower its
    // count.
    net_reset();
    int answered = 0;
    for (int i = 0; i < r.queries; i++) {
      // An interval of 0 stands for ten queries per millisecond, by integer division. The 200 of
      // the burst row span 0 to 19 ms, short of the 25 ms that earns another answer, so exactly
      // ten pass.
      int64_t at = r.every_ms ? int64_t{100000} + int64_t{r.every_ms} * i : int64_t{100000} + i / 10;
      answered += lan_answer_allowed(at) ? 1 : 0;
    }
    EXPECT_EQ(answered, r.answered);
  }
  // No window of a second holds more than fifty, wherever it starts.
  net_reset();
  std::vector<int64_t> sent;
  for (int64_t t = 0; t < 5000; t++)
    if (lan_answer_allowed(t))
      sent.push_back(t);
  // Only windows that begin at an answer need checking: any other window can slide forward to its
  // first answer without losing one. The window is half-open, so an answer exactly 1000 ms later
  // belongs to the next.
  for (size_t i = 0; i < sent.size(); i++) {
    size_t j = i;
    while (j < sent.size() && sent[j] < sent[i] + 1000)
      j++;
    ASSERT_LE(j - i, 50u) << "the second from " << sent[i];
  }
}

TEST_F(LanServer, WhatAServerSaysAboutItself) {
  struct Row {
    const char *name;
    bool dedicated;
    int seated_clients;
    bool started;
    int players, state, flags;
    int bots = 0; // the server's Bots
  };
  // A lobby is joinable until its eight places are taken, and a game in play is not. Computer
  // players still to come are carried in the flags, shifted by LAN_FLAG_BOTS_SHIFT, and are not
  // counted in players.
  const Row rows[] = {
      // Every server of ours keeps the inputs a client sends ahead, in the lobby and in play.
      {"a playing host alone in its lobby", false, 0, false, 1, 0, LAN_FLAG_JOINABLE | LAN_FLAG_KEEPS_EARLY_INPUTS},
      {"a dedicated server's empty lobby", true, 0, false, 0, 0,
       LAN_FLAG_DEDICATED | LAN_FLAG_JOINABLE | LAN_FLAG_KEEPS_EARLY_INPUTS},
      {"a dedicated server in play", true, 2, true, 2, 1, LAN_FLAG_DEDICATED | LAN_FLAG_KEEPS_EARLY_INPUTS},
      {"a full lobby", false, 7, false, 8, 0, LAN_FLAG_KEEPS_EARLY_INPUTS},
      {"a lobby that three computer players will join", true, 1, false, 1, 0,
       LAN_FLAG_DEDICATED | LAN_FLAG_JOINABLE | LAN_FLAG_KEEPS_EARLY_INPUTS | 3 << LAN_FLAG_BOTS_SHIFT, 3},
      {"seven, the most", false, 0, false, 1, 0,
       LAN_FLAG_JOINABLE | LAN_FLAG_KEEPS_EARLY_INPUTS | 7 << LAN_FLAG_BOTS_SHIFT, 7},
      {"in play they have joined: none to come", true, 1, true, 1, 1, LAN_FLAG_DEDICATED | LAN_FLAG_KEEPS_EARLY_INPUTS,
       3},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    net_reset();
    reset_game_state();
    // lan_current_answer takes no arguments, so a row reaches it through these globals. They are
    // set after both resets, which therefore cannot undo them.
    is_server = true;
    is_dedicated = r.dedicated;
    strcpy(profile.PlayerName, "Hostess");
    strcpy(level_name, "Pit");
    settings.GameType = 0;
    settings.Teamplay = 1;
    settings.Bots = r.bots;
    server_begin_match();
    // A playing host holds slot 0, so its clients start at 1; a dedicated server has no player of
    // its own and seats them from 0. Seven clients beside a host fill slots 1 to 7.
    int first = r.dedicated ? 0 : 1;
    for (int i = 0; i < r.seated_clients; i++) {
      SlotTable[first + i] = 1000 + i; // taken, as by a connection; nothing is ever sent
      game.worms[first + i].join_state = JOIN_IN_GAME;
    }
    game_started = r.started ? 1 : 0;
    LanAnswer a = lan_current_answer();
    // The numbers put in the table belong to no real connection, so they are taken out as soon as
    // the answer is built, before the next net_reset can meet them.
    for (int i = 0; i < r.seated_clients; i++)
      SlotTable[first + i] = SLOT_NONE;
    EXPECT_EQ(a.players, r.players);
    EXPECT_EQ(a.state, r.state);
    EXPECT_EQ(a.flags, r.flags);
    EXPECT_EQ(a.capacity, 8);
    EXPECT_EQ(a.game_type, 0);
    EXPECT_EQ(a.teamplay, 1);
    EXPECT_STREQ(a.level, "Pit");
    EXPECT_EQ(a.port, 2778);
    // The name of a dedicated server depends on the machine running the test, so it can only be
    // checked for not being empty.
    if (!r.dedicated)
      EXPECT_STREQ(a.server_name, "Hostess");
    else
      EXPECT_GT(strlen(a.server_name), 0u) << "the machine's host name";
  }
}

} // namespace
