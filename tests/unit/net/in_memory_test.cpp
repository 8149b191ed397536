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
#include "net/net_reset.h"
#include "net/protocol.h"
#include "net/server.h"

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

TEST_F(ExchangeWaits, APlayerSilentForInputTimeoutSecondsLeavesBeforeTheFrame) {
  struct Row {
    const char *name;
    int timeout;
    bool bob_chats; // Bob says a line every second instead of sending his input
    bool dropped;
  };
  const Row rows[] = {{"silent for the timeout", 5, false, true},
                      {"still talking", 5, true, false},
                      {"no timeout", 0, false, false},
                      {"a timeout below zero waits for ever too", -3, false, false}};
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    net_reset();
    net_events_start();
    net_use_clock(fake_clock);
    reset_game_state();
    log_reset();
    memory_transport_start();
    settings.InputTimeout = row.timeout;
    host_with_two();
    memory_peer_send(1, input(INPUT_FIRE));
    int64_t began = fake_now;
    int64_t dropped_at = -1;
    TimedWait::between() = [&] {
      if (dropped_at < 0 && game.worms[2].join_state == JOIN_EMPTY)
        dropped_at = fake_now - began;
      if (row.bob_chats && (fake_now - began) % 1000 == 0)
        memory_peer_send(2, Bytes{0x04} + field("brb", 50));
      return false;
    };
    exchange_for(8);
    if (row.dropped) {
      EXPECT_EQ(inputs_complete, 0) << "the exchange completed and was reset";
      EXPECT_FALSE(slot_has_client(2));
      EXPECT_TRUE(memory_closed_by_program(2));
      EXPECT_EQ(log_lines_equal_to("Bob has quit..."), 1);
      // The pass that drops him, the first to find him silent for 5 s, completes the frame.
      EXPECT_EQ(dropped_at, -1) << "the wait ended in the pass that dropped him";
      EXPECT_EQ(fake_now - began, 5000);
      EXPECT_EQ(memory_peer_take(1), (Bytes{0x03, 2, 0x02, 0, INPUT_FIRE, 0})) << "PlayerQuit, then the frame";
    } else {
      EXPECT_TRUE(slot_has_client(2));
      EXPECT_EQ(game.worms[2].join_state, JOIN_IN_GAME);
      EXPECT_GE(fake_now - began, 8000) << "still waiting when the test gave up";
      EXPECT_EQ(log_lines_equal_to("Bob has quit..."), 0);
    }
    TimedWait::between() = nullptr;
  }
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
