// The server and the client over memory connections (no port): bursts cut at every byte, a
// connection that ends inside a message, and exchange waits that name the missing and drop the
// silent, measured on a clock the test drives.
#include "memory_transport.h"
#include "net_peer.h"
#include "world/view_state.h"

#include "content/player_profile.h"
#include "core/message_log.h"
#include "core/settings.h"
#include "net/client.h"
#include "net/lan.h"
#include "net/lead.h"
#include "net/net_reset.h"
#include "net/protocol.h"
#include "net/server.h"
#include "net/server_answer.h"

#include <functional>

namespace {

int log_lines_equal_to(const std::string &line) {
  int n = 0;
  for (int i = 0; i < log_history_count(); i++)
    n += line == log_history_line(i) ? 1 : 0;
  return n;
}

// A clock that moves only when the test says so.
int64_t fake_now;
int64_t fake_clock() { return fake_now; }

// A byte stream made of whole messages, with the offset where each one ends.
struct Stream {
  Bytes bytes;
  std::vector<size_t> ends;
  Stream &operator<<(const Bytes &message) {
    bytes = bytes + message;
    ends.push_back(bytes.size());
    return *this;
  }
  // Whole messages within the first `cut` bytes.
  int whole_before(size_t cut) const {
    int n = 0;
    for (size_t e : ends)
      n += e <= cut ? 1 : 0;
    return n;
  }
  Stream first(int messages) const {
    Stream s;
    for (int i = 0; i < messages; i++)
      s << Bytes(bytes.begin() + static_cast<long>(i ? ends[i - 1] : 0), bytes.begin() + static_cast<long>(ends[i]));
    return s;
  }
};

class BufferedReads : public NetFixture {
protected:
  void SetUp() override {
    NetFixture::SetUp();
    memory_transport_start();
  }
  // Runs `step` until the connection's bytes are all received and taken, at most 200 times.
  static void drain(int connection, const std::function<void()> &step, const std::function<int()> &held) {
    for (int i = 0; i < 200 && (memory_peer_unreceived(connection) > 0 || held() > 0); i++)
      step();
    // One more: a pass that finds nothing must change nothing.
    step();
  }
};

// A dedicated server and one client in slot 0: everything the server sent back, the bytes it had
// sent by the time the first `cut` bytes were handled, and what it made of the player.
struct ServerRun {
  Bytes after_first_part, sent;
  int join_state, weapon0, started, input;
  std::string log;
};

ServerRun run_server(const Stream &stream, size_t cut) {
  net_reset();
  net_events_start();
  reset_game_state();
  log_reset();
  memory_transport_start();
  is_server = true;
  is_dedicated = true;
  server_begin_match();
  net_adopt_slot_socket(0, memory_handle(0));
  auto pass = [] { server_process(); };
  auto held = [] { return slot_held_bytes(0); };
  ServerRun r;
  memory_peer_send(0, stream.bytes.data(), cut);
  for (int i = 0; i < 8; i++)
    pass();
  r.after_first_part = memory_peer_take(0);
  memory_peer_send(0, stream.bytes.data() + cut, stream.bytes.size() - cut);
  for (int i = 0; i < 200 && (memory_peer_unreceived(0) > 0 || held() > 0); i++)
    pass();
  pass();
  r.sent = r.after_first_part + memory_peer_take(0);
  r.join_state = game.worms[0].join_state;
  r.weapon0 = game.worms[0].weapons[0];
  r.started = game_started;
  r.input = input_received[0] ? input_table[0] : -1;
  r.log = log_text();
  return r;
}

TEST_F(BufferedReads, TheServerHandlesABurstCutAtEveryByteAsIfItCameWhole) {
  Stream client;
  client << join_name(3, "Ann") << join_weapons(7, 1, 2, 3, 4) << (Bytes{0x04} + field("hi all", 50)) << Bytes{0x05}
         << input(INPUT_JUMP | INPUT_LEFT) << join_name(1, "Again");
  ServerRun whole = run_server(client, client.bytes.size());
  ASSERT_EQ(whole.join_state, JOIN_IN_GAME);
  ASSERT_EQ(whole.weapon0, 7);
  ASSERT_EQ(whole.started, 1);
  ASSERT_EQ(whole.input, INPUT_JUMP | INPUT_LEFT);
  ASSERT_EQ(whole.log, "Ann: hi all\n");
  for (size_t cut = 0; cut <= client.bytes.size(); cut++) {
    SCOPED_TRACE("cut after byte " + std::to_string(cut));
    ServerRun r = run_server(client, cut);
    EXPECT_EQ(r.sent, whole.sent);
    EXPECT_EQ(r.join_state, whole.join_state);
    EXPECT_EQ(r.weapon0, whole.weapon0);
    EXPECT_EQ(r.started, whole.started);
    EXPECT_EQ(r.input, whole.input);
    EXPECT_EQ(r.log, whole.log);
    // Before the rest came, exactly the whole messages had been handled: nothing of a partial one.
    Stream handled = client.first(client.whole_before(cut));
    ServerRun prefix = run_server(handled, handled.bytes.size());
    EXPECT_EQ(r.after_first_part, prefix.sent);
  }
}

// A client: the bytes it sent, what it had sent once the first `cut` bytes were handled, and the
// state the server's messages gave it.
struct ClientRun {
  Bytes after_first_part, sent;
  int count, slot, started, input1;
  std::string names, log;
};

ClientRun run_client(const Stream &stream, size_t cut) {
  net_reset();
  net_events_start();
  reset_game_state();
  log_reset();
  memory_transport_start();
  is_server = false;
  net_adopt_client_socket(memory_handle(MEMORY_CLIENT));
  ClientRun r;
  memory_peer_send(MEMORY_CLIENT, stream.bytes.data(), cut);
  for (int i = 0; i < 16; i++)
    client_process();
  r.after_first_part = memory_peer_take(MEMORY_CLIENT);
  memory_peer_send(MEMORY_CLIENT, stream.bytes.data() + cut, stream.bytes.size() - cut);
  for (int i = 0; i < 200 && (memory_peer_unreceived(MEMORY_CLIENT) > 0 || client_held_bytes() > 0); i++)
    client_process();
  client_process();
  r.sent = r.after_first_part + memory_peer_take(MEMORY_CLIENT);
  r.count = game.player_count;
  r.slot = view.local_slot;
  r.started = game_started;
  r.input1 = input_table[1];
  for (const Worm &w : game.worms)
    r.names += std::string(w.name) + "/" + std::to_string(w.join_state) + " ";
  r.log = log_text();
  return r;
}

TEST_F(BufferedReads, TheClientHandlesABurstCutAtEveryByteAsIfItCameWhole) {
  strcpy(profile.PlayerName, "Zed");
  profile.Team = 4;
  for (int k = 0; k < 5; k++)
    profile.Weapons[k] = static_cast<int8_t>(20 + k);
  Stream server;
  server << (Bytes{0x01, 0, 1} + field("Host", 21)) << Bytes{0x04, 0, 1, 2, 3, 4, 5}
         << (Bytes{0x00} + field("Caves", 21)) << Bytes{0x08, 0, 1} << (Bytes{0x01, 1, 4} + field("Zed", 21))
         << Bytes{0x06, 2} << Bytes{0x07, 1} << Bytes{0x04, 1, 20, 21, 22, 23, 24} << Bytes{0x05}
         << Bytes{0x02, 0, INPUT_FIRE} << (Bytes{0x09, 0} + field("gg", 50)) << Bytes{0x03, 0};
  ClientRun whole = run_client(server, server.bytes.size());
  ASSERT_EQ(whole.count, 2);
  ASSERT_EQ(whole.slot, 1);
  ASSERT_EQ(whole.started, 1);
  ASSERT_EQ(whole.input1, INPUT_FIRE);
  ASSERT_EQ(whole.log, "Host: gg\nHost has quit...\n");
  ASSERT_EQ(whole.sent, (Bytes{0x01, 4} + field("Zed", 21) + Bytes{0x00, 20, 21, 22, 23, 24}));
  for (size_t cut = 0; cut <= server.bytes.size(); cut++) {
    SCOPED_TRACE("cut after byte " + std::to_string(cut));
    ClientRun r = run_client(server, cut);
    EXPECT_EQ(r.sent, whole.sent);
    EXPECT_EQ(r.count, whole.count);
    EXPECT_EQ(r.slot, whole.slot);
    EXPECT_EQ(r.started, whole.started);
    EXPECT_EQ(r.input1, whole.input1);
    EXPECT_EQ(r.names, whole.names);
    EXPECT_EQ(r.log, whole.log);
    Stream handled = server.first(server.whole_before(cut));
    ClientRun prefix = run_client(handled, handled.bytes.size());
    EXPECT_EQ(r.after_first_part, prefix.sent);
  }
}

TEST_F(BufferedReads, AConnectionThatEndsInsideAMessageIsGoneOnEitherSide) {
  struct Row {
    const char *name;
    Bytes partial;
  };
  const Row rows[] = {{"one byte of a name", Bytes{0x01}},
                      {"all but the last byte of a chat line", Bytes{0x04} + field("so close", 49)},
                      {"a whole message, then half of one", Bytes{0x02, 0x00, 0x02}}};
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    net_reset();
    net_events_start();
    reset_game_state();
    log_reset();
    memory_transport_start();
    is_server = true;
    is_dedicated = true;
    server_begin_match();
    net_adopt_slot_socket(0, memory_handle(0));
    net_adopt_slot_socket(1, memory_handle(1));
    memory_peer_send(0, join_name(0, "Ann"));
    memory_peer_send(0, join_weapons(1, 1, 1, 1, 1));
    drain(
        0, [] { server_process(); }, [] { return slot_held_bytes(0); });
    ASSERT_EQ(game.worms[0].join_state, JOIN_IN_GAME);
    memory_peer_take(1);
    memory_peer_send(0, row.partial);
    memory_peer_close(0);
    for (int i = 0; i < 5 && slot_has_client(0); i++)
      server_process();
    EXPECT_FALSE(slot_has_client(0));
    EXPECT_TRUE(memory_closed_by_program(0));
    EXPECT_EQ(game.worms[0].join_state, JOIN_EMPTY);
    EXPECT_EQ(memory_peer_take(1), (Bytes{0x03, 0}));
    EXPECT_EQ(log_lines_equal_to("Ann has quit..."), 1);
  }
  for (const Row &row : {Row{"half a player count", Bytes{0x06}},
                         Row{"all but the last byte of a chat line", Bytes{0x09, 0} + field("so close", 49)}}) {
    SCOPED_TRACE(std::string("client: ") + row.name);
    net_reset();
    net_events_start();
    log_reset();
    memory_transport_start();
    is_server = false;
    net_adopt_client_socket(memory_handle(MEMORY_CLIENT));
    memory_peer_send(MEMORY_CLIENT, row.partial);
    memory_peer_close(MEMORY_CLIENT);
    for (int i = 0; i < 5; i++)
      client_process();
    EXPECT_TRUE(client_server_lost());
    EXPECT_EQ(log_lines_equal_to("Connection to serv0r lost..."), 1);
  }
}

TEST_F(BufferedReads, WholeMessagesBeforeACloseAreHandledFirst) {
  is_server = true;
  is_dedicated = true;
  server_begin_match();
  net_adopt_slot_socket(0, memory_handle(0));
  net_adopt_slot_socket(1, memory_handle(1));
  memory_peer_send(1, join_name(0, "Bob") + join_weapons(1, 1, 1, 1, 1));
  memory_peer_send(0, join_name(0, "Ann") + join_weapons(1, 1, 1, 1, 1) + Bytes{0x04} + field("bye", 50) + Bytes{0x03});
  memory_peer_close(0);
  for (int i = 0; i < 10; i++)
    server_process();
  EXPECT_FALSE(slot_has_client(0));
  EXPECT_EQ(log_text(), "Ann: bye\nAnn has quit...\n") << "the quit is said once, the close after it is silent";
}

// A player who leaves in the very pass that starts the game is announced before GameStart: a
// client's lobby ends at GameStart, and it must spawn the players the server spawns.
TEST_F(BufferedReads, WhoeverLeavesAsTheGameStartsIsAnnouncedBeforeGameStart) {
  struct Case {
    const char *what;
    bool dedicated;
    bool close; // Bob's connection breaks, rather than his Quit
  };
  const Case cases[] = {
      {"a host's F1 and a Quit in one pass", false, false},
      {"a host's F1 and a broken connection in one pass", false, true},
      {"a StartRequest and a later slot's Quit in one pass", true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    net_reset();
    reset_game_state();
    memory_transport_start();
    is_server = true;
    is_dedicated = c.dedicated;
    server_begin_match();
    int ann = c.dedicated ? 0 : 1, bob = ann + 1;
    net_adopt_slot_socket(ann, memory_handle(ann));
    net_adopt_slot_socket(bob, memory_handle(bob));
    memory_peer_send(ann, join_name(0, "Ann") + join_weapons(1, 1, 1, 1, 1));
    memory_peer_send(bob, join_name(0, "Bob") + join_weapons(1, 1, 1, 1, 1));
    for (int i = 0; i < 4; i++)
      server_process();
    ASSERT_EQ(game.worms[bob].join_state, JOIN_IN_GAME);
    memory_peer_take(ann);
    if (c.dedicated)
      memory_peer_send(ann, Bytes{0x05});
    if (c.close)
      memory_peer_close(bob);
    else
      memory_peer_send(bob, Bytes{0x03});
    server_process(!c.dedicated);
    ASSERT_EQ(game_started, 1);
    EXPECT_EQ(game.worms[bob].join_state, JOIN_EMPTY);
    EXPECT_EQ(memory_peer_take(ann), (Bytes{0x03, static_cast<uint8_t>(bob), 0x05})) << "PlayerQuit, then GameStart";
  }
}

// An exchange whose wait is measured on the test's clock: each pass moves it on by `step_ms`, and
// the wait gives up once it reads `give_up_at` (or `between` says so). `between` runs each pass.
struct TimedWait {
  static std::function<bool()> &between() {
    static std::function<bool()> f;
    return f;
  }
  static int64_t &step_ms() {
    static int64_t s;
    return s;
  }
  static int64_t &give_up_at() {
    static int64_t t;
    return t;
  }
  static bool give_up() {
    fake_now += step_ms();
    if (between() && between()())
      return true;
    return fake_now >= give_up_at();
  }
  static ExchangeHooks hooks() { return {nullptr, give_up}; }
};

class ExchangeWaits : public NetFixture {
protected:
  void SetUp() override {
    NetFixture::SetUp();
    memory_transport_start();
    fake_now = 1000000;
    net_use_clock(fake_clock);
    TimedWait::between() = nullptr;
    TimedWait::step_ms() = 100;
  }
  void TearDown() override {
    TimedWait::between() = nullptr;
    NetFixture::TearDown();
  }
  // Each row of a table from program start: the network, the world and (with `log`) the log,
  // with the test's clock and memory connections.
  static void fresh_row(bool log) {
    net_reset();
    net_events_start();
    net_use_clock(fake_clock);
    reset_game_state();
    if (log)
      log_reset();
    memory_transport_start();
  }
  // A playing host (slot 0) with Ann in slot 1 and Bob in slot 2, in play.
  void host_with_two() {
    is_server = true;
    is_dedicated = false;
    strcpy(profile.PlayerName, "Host");
    server_begin_match();
    const char *names[] = {"Ann", "Bob"};
    for (int i = 0; i < 2; i++) {
      net_adopt_slot_socket(1 + i, memory_handle(1 + i));
      memory_peer_send(1 + i, join_name(0, names[i]) + join_weapons(1, 1, 1, 1, 1));
    }
    for (int i = 0; i < 4; i++)
      server_process();
    server_process(true);
    ASSERT_EQ(game_started, 1);
    ASSERT_EQ(game.worms[2].join_state, JOIN_IN_GAME);
    memory_peer_take(1);
    memory_peer_take(2);
  }
  // One exchange on the test's clock, giving up `seconds` after it began.
  static void exchange_for(double seconds) {
    TimedWait::give_up_at() = fake_now + static_cast<int64_t>(seconds * 1000);
    server_exchange(TimedWait::hooks());
  }
};

TEST_F(ExchangeWaits, AfterTwoSecondsTheServerNamesEachMissingPlayerOncePerWait) {
  settings.InputTimeout = 0;
  host_with_two();
  memory_peer_send(1, input(0));
  exchange_for(1.9);
  EXPECT_EQ(log_text(), "") << "not yet";
  exchange_for(30);
  EXPECT_EQ(log_text(), "Waiting for Bob...\n") << "once, and only the missing one";
  EXPECT_EQ(inputs_complete, 0);
  exchange_for(5);
  EXPECT_EQ(log_lines_equal_to("Waiting for Bob..."), 2) << "each wait says it again";
  EXPECT_TRUE(slot_has_client(2)) << "InputTimeout 0 waits for ever";

  // Both missing: both named, in slot order.
  memory_peer_send(2, input(0));
  exchange_for(1);
  EXPECT_EQ(log_lines_equal_to("Waiting for Bob..."), 2) << "the wait that completes at once says nothing";
  log_reset();
  exchange_for(3);
  EXPECT_EQ(log_text(), "Waiting for Ann...\nWaiting for Bob...\n");
}

// What Bob sends while the exchange waits for his input.
enum class BobSends { Nothing, ALineEachSecond, AStartRequestEvery4s, SixtyLinesAheadOfHisInput };

TEST_F(ExchangeWaits, APlayerWithoutInputForInputTimeoutSecondsLeavesBeforeTheFrameWhateverElseItSends) {
  enum class Outcome { Dropped, Completes, StillWaiting };
  struct Row {
    const char *name;
    int timeout;
    BobSends sends;
    Outcome outcome;
  };
  const Row rows[] = {
      {"silent for the timeout", 5, BobSends::Nothing, Outcome::Dropped},
      {"a chat line each second is no input", 5, BobSends::ALineEachSecond, Outcome::Dropped},
      {"nor is a StartRequest every 4 s", 5, BobSends::AStartRequestEvery4s, Outcome::Dropped},
      // 60 lines relayed one per pass (100 ms here): 6 s, more than the timeout, while the input
      // was on its way behind them.
      {"a chat burst ahead of the input is relayed, then the frame", 5, BobSends::SixtyLinesAheadOfHisInput,
       Outcome::Completes},
      {"no timeout", 0, BobSends::Nothing, Outcome::StillWaiting},
      {"a timeout below zero waits for ever too", -3, BobSends::AStartRequestEvery4s, Outcome::StillWaiting},
  };
  Bytes say = Bytes{0x04} + field("brb", 50);
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    fresh_row(true);
    settings.InputTimeout = row.timeout;
    host_with_two();
    memory_peer_send(1, input(INPUT_FIRE));
    if (row.sends == BobSends::SixtyLinesAheadOfHisInput) {
      Bytes burst;
      for (int i = 0; i < 60; i++)
        burst = burst + say;
      memory_peer_send(2, burst + input(INPUT_LEFT));
    }
    int64_t began = fake_now;
    int64_t dropped_at = -1;
    TimedWait::between() = [&] {
      int64_t t = fake_now - began;
      if (dropped_at < 0 && game.worms[2].join_state == JOIN_EMPTY)
        dropped_at = t;
      if (row.sends == BobSends::ALineEachSecond && t % 1000 == 0)
        memory_peer_send(2, say);
      if (row.sends == BobSends::AStartRequestEvery4s && t % 4000 == 0)
        memory_peer_send(2, Bytes{0x05});
      return false;
    };
    exchange_for(8);
    switch (row.outcome) {
    case Outcome::Dropped:
      EXPECT_EQ(inputs_complete, 0) << "the exchange completed and was reset";
      EXPECT_FALSE(slot_has_client(2));
      EXPECT_TRUE(memory_closed_by_program(2));
      EXPECT_EQ(log_lines_equal_to("Bob has quit..."), 1);
      // The pass that drops him, the first to find him without input for 5 s, completes the frame.
      EXPECT_EQ(dropped_at, -1) << "the wait ended in the pass that dropped him";
      EXPECT_EQ(fake_now - began, 5000);
      if (row.sends == BobSends::Nothing) {
        EXPECT_EQ(memory_peer_take(1), (Bytes{0x03, 2, 0x02, 0, INPUT_FIRE, 0})) << "PlayerQuit, then the frame";
      }
      break;
    case Outcome::Completes:
      EXPECT_TRUE(slot_has_client(2));
      EXPECT_EQ(game.worms[2].join_state, JOIN_IN_GAME);
      EXPECT_EQ(input_table[2], INPUT_LEFT);
      EXPECT_GE(fake_now - began, 6000) << "every line was relayed first";
      EXPECT_LT(fake_now - began, 8000) << "the frame came before the test gave up";
      break;
    case Outcome::StillWaiting:
      EXPECT_TRUE(slot_has_client(2));
      EXPECT_EQ(game.worms[2].join_state, JOIN_IN_GAME);
      EXPECT_GE(fake_now - began, 8000) << "still waiting when the test gave up";
      EXPECT_EQ(log_lines_equal_to("Bob has quit..."), 0);
      break;
    }
    TimedWait::between() = nullptr;
  }
}

// A player who sends each input just in time, stall after stall: the first stall of a minute may
// last up to InputTimeout, and after it the stalls of that minute may add up to 10 s. The server
// sees a stall end at the pass that takes the input (passes are 100 ms apart here), so a stall of
// 6 s counts 5.9 s.
TEST_F(ExchangeWaits, APlayerWhoStallsTheGameAgainAndAgainIsDropped) {
  struct Row {
    const char *name;
    int timeout;
    std::vector<int> stalls_ms; // how long Bob holds back each input, one exchange after another
    int dropped_in;             // the exchange (0 = the first) in which he is dropped; -1 never
    int64_t dropped_after_ms;   // into that exchange's wait
  };
  const Row rows[] = {
      {"just under InputTimeout each time", 5, {4900, 4900, 4900}, 2, 1100},
      {"one long stall, then play", 20, {19000, 300, 300, 300}, -1, 0},
      {"two stalls of 6 s in a minute", 20, {6000, 6000}, 1, 4200},
      {"short waits are the round trip, not stalls",
       5,
       {900, 900, 900, 900, 900, 900, 900, 900, 900, 900, 900, 900, 900, 900, 900},
       -1,
       0},
      {"two-second stalls: the budget runs out in the sixth", 20, {2000, 2000, 2000, 2000, 2000, 2000, 2000}, 5, 1100},
      {"InputTimeout 0 waits for ever, however often", 0, {4900, 4900, 4900, 4900}, -1, 0},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    fresh_row(true);
    settings.InputTimeout = row.timeout;
    host_with_two();
    int dropped_in = -1;
    int64_t dropped_after = -1;
    for (size_t e = 0; e < row.stalls_ms.size() && dropped_in < 0; e++) {
      memory_peer_send(1, input(0));
      int64_t began = fake_now;
      int stall = row.stalls_ms[e];
      TimedWait::between() = [&] {
        if (fake_now - began == stall)
          memory_peer_send(2, input(0));
        return false;
      };
      exchange_for(30);
      if (game.worms[2].join_state == JOIN_EMPTY) {
        dropped_in = static_cast<int>(e);
        dropped_after = fake_now - began;
      } else {
        ASSERT_LT(fake_now - began, 30000) << "exchange " << e << " never completed";
      }
    }
    EXPECT_EQ(dropped_in, row.dropped_in);
    if (row.dropped_in >= 0) {
      EXPECT_EQ(dropped_after, row.dropped_after_ms);
    }
    TimedWait::between() = nullptr;
  }
}

// Ann sends ahead: twenty inputs at once, then nothing. Bob sends one after each frame, as a
// client that follows the lock-step exchange alone does, but the first only after 2 s, so that
// the server reads all of Ann's meanwhile. It keeps sixteen of them and uses them in order, one
// per exchange; the rest are dropped; then it waits for her again, and after InputTimeout drops
// her.
TEST_F(ExchangeWaits, EarlyInputsAreUsedInOrderUpToSixteenAndThenThePlayerIsWaitedForAgain) {
  settings.InputTimeout = 5;
  host_with_two();
  Bytes ahead;
  for (int i = 1; i <= 20; i++)
    ahead = ahead + input(static_cast<uint8_t>(i));
  memory_peer_send(1, ahead);
  Bytes frames_to_bob;
  for (int e = 0; e < 16; e++) {
    SCOPED_TRACE("exchange " + std::to_string(e));
    int64_t began = fake_now;
    if (e == 0) {
      TimedWait::between() = [began] {
        if (fake_now - began == 2000)
          memory_peer_send(2, input(0x40));
        return false;
      };
    } else {
      TimedWait::between() = nullptr;
      memory_peer_send(2, input(static_cast<uint8_t>(0x40 | e)));
    }
    exchange_for(30);
    EXPECT_LE(fake_now - began, e == 0 ? 2100 : 0) << "no wait for Ann";
    ASSERT_TRUE(slot_has_client(1));
    frames_to_bob = frames_to_bob + Bytes{0x02, 0, static_cast<uint8_t>(e + 1), static_cast<uint8_t>(0x40 | e)};
  }
  EXPECT_EQ(memory_peer_take(2), frames_to_bob) << "Ann's bytes 1 to 16, one per exchange, in order";
  EXPECT_EQ(memory_peer_take(1), frames_to_bob) << "the same frames to Ann";

  // Her seventeenth to twentieth were dropped: the next exchange waits for her.
  TimedWait::between() = nullptr;
  memory_peer_send(2, input(0));
  int64_t began = fake_now;
  exchange_for(30);
  EXPECT_EQ(fake_now - began, 5000) << "waited InputTimeout for her";
  EXPECT_EQ(game.worms[1].join_state, JOIN_EMPTY);
  EXPECT_EQ(memory_peer_take(2), (Bytes{0x03, 1, 0x02, 0, 16, 0})) << "PlayerQuit, then the frame";
}

TEST_F(ExchangeWaits, AClientSaysOncePerWaitThatItWaitsForTheServer) {
  is_server = false;
  net_adopt_client_socket(memory_handle(MEMORY_CLIENT));
  memory_peer_send(MEMORY_CLIENT, Bytes{0x06, 1});
  client_process();
  // The frame comes after 1.5 s: nothing said.
  int64_t began = fake_now;
  TimedWait::between() = [began] {
    if (fake_now - began == 1500)
      memory_peer_send(MEMORY_CLIENT, Bytes{0x02, 0});
    return false;
  };
  TimedWait::give_up_at() = fake_now + 60000;
  client_exchange(TimedWait::hooks());
  EXPECT_EQ(log_text(), "");
  // Nothing comes: said once, however long the wait.
  TimedWait::between() = nullptr;
  TimedWait::give_up_at() = fake_now + 30000;
  client_exchange(TimedWait::hooks());
  EXPECT_EQ(log_text(), "Waiting for the serv0r...\n");
  TimedWait::give_up_at() = fake_now + 2500;
  client_exchange(TimedWait::hooks());
  EXPECT_EQ(log_lines_equal_to("Waiting for the serv0r..."), 2);
}

int64_t test_rtt_us;
int test_round_trip(RoundTrip &rt) {
  rt.rtt_us = static_cast<int>(test_rtt_us);
  rt.rttvar_us = 5000;
  rt.min_rtt_us = static_cast<int>(test_rtt_us);
  return 0;
}

// The Inputs a client sent (each 0x02 and its byte), as their bytes.
Bytes inputs_sent() {
  Bytes sent = memory_peer_take(MEMORY_CLIENT), bytes;
  for (size_t i = 0; i + 1 < sent.size(); i += 2) {
    EXPECT_EQ(sent[i], 0x02) << "only Inputs";
    bytes.push_back(sent[i + 1]);
  }
  return bytes;
}

int held_byte;
int held_input() { return held_byte; }

// A client in play with one other player; its server's UDP answer (flags, or none) and its
// round trip decide the lead; the InputFrames then come one at a time, or late.
TEST_F(ExchangeWaits, AClientSendsAheadOnlyToAServerThatSaysItKeepsEarlyInputs) {
  struct Row {
    const char *name;
    int answer_flags; // -1: no answer came (a server that follows the design, or UDP blocked)
    int rtt_ms;
    int lead;
  };
  const Row rows[] = {
      {"our server at 150 ms", LAN_FLAG_KEEPS_EARLY_INPUTS | LAN_FLAG_DEDICATED, 150, 3},
      {"our server at 20 ms", LAN_FLAG_KEEPS_EARLY_INPUTS, 20, 0},
      {"a server whose answer lacks bit 2", LAN_FLAG_DEDICATED | LAN_FLAG_JOINABLE, 150, 0},
      {"no answer", -1, 150, 0},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    fresh_row(false);
    is_server = false;
    net_adopt_client_socket(memory_handle(MEMORY_CLIENT));
    client_use_round_trip(test_round_trip);
    test_rtt_us = row.rtt_ms * 1000;
    memory_peer_send(MEMORY_CLIENT, Bytes{0x06, 2} + Bytes{0x05});
    client_process();
    client_process();
    if (row.answer_flags >= 0) {
      LanAnswer a = {};
      a.capacity = MAX_PLAYERS;
      a.flags = row.answer_flags;
      a.port = 1; // whatever the port, only the flags count here
      uint8_t answer[LAN_ANSWER_BYTES];
      encode_lan_answer(a, answer);
      server_answer_take(answer, LAN_ANSWER_BYTES, fake_now);
    }
    client_start_sending();
    EXPECT_EQ(client_lead(), row.lead);
    EXPECT_EQ(inputs_sent(), Bytes(static_cast<size_t>(1 + row.lead), 0)) << "the first input, then L more of 0";

    // Frames come at once: one input per exchange, the keys' byte of that moment.
    TimedWait::give_up_at() = fake_now + 60000;
    ExchangeHooks hooks = {held_input, TimedWait::give_up};
    for (int e = 0; e < 3; e++) {
      held_byte = INPUT_LEFT | e;
      memory_peer_send(MEMORY_CLIENT, Bytes{0x02, 0, static_cast<uint8_t>(e)});
      client_exchange(hooks);
      EXPECT_EQ(input_table[1], e) << "the frame's bytes, whatever the lead";
    }
    EXPECT_EQ(inputs_sent(), (Bytes{INPUT_LEFT, INPUT_LEFT | 1, INPUT_LEFT | 2}));

    // A frame 300 ms late: a client that sends ahead raises its lead at once, with a copy of the
    // byte; a client in lock-step only sends its one input.
    int64_t began = fake_now;
    TimedWait::between() = [began] {
      if (fake_now - began == 300)
        memory_peer_send(MEMORY_CLIENT, Bytes{0x02, 0, 0});
      return false;
    };
    held_byte = INPUT_FIRE;
    client_exchange(hooks);
    TimedWait::between() = nullptr;
    bool ahead = row.answer_flags >= 0 && (row.answer_flags & LAN_FLAG_KEEPS_EARLY_INPUTS);
    EXPECT_EQ(inputs_sent(), ahead ? (Bytes{INPUT_FIRE, INPUT_FIRE}) : (Bytes{INPUT_FIRE}));
    EXPECT_EQ(client_lead(), ahead ? row.lead + 1 : 0);

    // The kernel's figure counts once forty inputs went out; five seconds on, the round trip asks
    // for less: one send is skipped, once.
    if (ahead) {
      for (int e = 0; e < 40; e++) {
        memory_peer_send(MEMORY_CLIENT, Bytes{0x02, 0, 0});
        client_exchange(hooks);
      }
      EXPECT_EQ(inputs_sent().size(), 40u) << "one each, the lead kept for five seconds";
      EXPECT_EQ(client_lead(), row.lead + 1);
      test_rtt_us = 1000;
      fake_now += LEAD_LOWER_MS;
      for (int e = 0; e < 2; e++) {
        memory_peer_send(MEMORY_CLIENT, Bytes{0x02, 0, 0});
        held_byte = INPUT_JUMP;
        client_exchange(hooks);
      }
      EXPECT_EQ(inputs_sent(), Bytes{INPUT_JUMP}) << "the first of the two skipped";
      EXPECT_EQ(client_lead(), row.lead);
    }
  }
}

// After a stall several InputFrames are waiting: each exchange takes one, and the client says it
// is behind until the newest is taken (a chat line among them and half a frame after them count
// for nothing).
TEST_F(ExchangeWaits, AClientWithFramesWaitingIsBehindUntilItTookTheNewest) {
  is_server = false;
  net_adopt_client_socket(memory_handle(MEMORY_CLIENT));
  memory_peer_send(MEMORY_CLIENT, Bytes{0x06, 2});
  client_process();
  Bytes chat = Bytes{0x09, 1} + field("lag!", 50);
  memory_peer_send(MEMORY_CLIENT, Bytes{0x02, 1, 1} + Bytes{0x02, 2, 2} + chat + Bytes{0x02, 3, 3} + Bytes{0x02, 4});
  TimedWait::give_up_at() = fake_now + 60000;
  std::vector<bool> behind;
  std::vector<int> played;
  for (int e = 0; e < 3; e++) {
    client_exchange(TimedWait::hooks());
    behind.push_back(client_catching_up());
    played.push_back(input_table[0]);
  }
  EXPECT_EQ(behind, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(played, (std::vector<int>{1, 2, 3}));
  // The rest of the fourth frame: taken by the next exchange, with nothing behind it.
  memory_peer_send(MEMORY_CLIENT, Bytes{4});
  client_exchange(TimedWait::hooks());
  EXPECT_FALSE(client_catching_up());
  EXPECT_EQ(input_table[0], 4);
}

// Computer players take their seats as the game starts: the messages a joining client's name and
// weapons make go to every client before GameStart, highest free slot first, and their bytes come
// from the exchange's hook.
int seat_two() {
  const int8_t weapons[WEAPON_SLOTS] = {3, 1, 4, 1, 5};
  int seated = 0;
  for (int slot = MAX_PLAYERS - 1; slot >= 0 && seated < 2; slot--)
    if (server_seat_computer_player(slot, 9 - slot, slot == 7 ? "Gravel" : "Sprocket", weapons) == 0)
      seated++;
  return seated;
}
int bot_byte(int slot) { return 0x40 | slot; }

TEST_F(BufferedReads, ComputerPlayersAreSeatedAsTheGameStartsAsIfEachHadJoined) {
  is_server = true;
  is_dedicated = true;
  server_begin_match();
  net_set_start_hook([] { seat_two(); });
  net_adopt_slot_socket(0, memory_handle(0));
  memory_peer_send(0, join_name(0, "Ann") + join_weapons(1, 1, 1, 1, 1) + Bytes{0x05});
  for (int i = 0; i < 4; i++)
    server_process();
  ASSERT_EQ(game_started, 1);
  Bytes sent = memory_peer_take(0);
  Bytes seat7 = Bytes{0x01, 7, 2} + field("Gravel", 21) + Bytes{0x06, 8} + Bytes{0x04, 7, 3, 1, 4, 1, 5};
  Bytes seat6 = Bytes{0x01, 6, 3} + field("Sprocket", 21) + Bytes{0x06, 8} + Bytes{0x04, 6, 3, 1, 4, 1, 5};
  Bytes tail = seat7 + seat6 + Bytes{0x05};
  ASSERT_GE(sent.size(), tail.size());
  EXPECT_EQ(Bytes(sent.end() - static_cast<long>(tail.size()), sent.end()), tail);
  EXPECT_EQ(SlotTable[7], SLOT_BOT);
  EXPECT_EQ(game.worms[6].join_state, JOIN_IN_GAME);
  EXPECT_EQ(game.player_count, 8);
  EXPECT_EQ(seat_two(), 0) << "no seat once the game has started";

  // The exchange: Ann's byte and the computer players' from the hook, in one frame.
  memory_peer_send(0, input(INPUT_FIRE));
  ExchangeHooks hooks{nullptr, [] { return false; }, bot_byte};
  server_exchange(hooks);
  EXPECT_EQ(memory_peer_take(0), (Bytes{0x02, INPUT_FIRE, 0, 0, 0, 0, 0, 0x46, 0x47}));

  // Ann leaves: computer players alone do not keep a dedicated server's match going.
  memory_peer_close(0);
  for (int i = 0; i < 3; i++)
    server_process();
  EXPECT_EQ(all_clients_gone, 1);
}

} // namespace
