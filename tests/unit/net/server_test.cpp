// The server against raw client sockets on loopback: handshake bytes, lobby rules, the
// exchange, departures and hostile clients.
#include "net_peer.h"
#include "world/view_state.h"

#include "content/player_profile.h"
#include "core/message_log.h"
#include "core/settings.h"
#include "net/lan.h"
#include "net/net_reset.h"
#include "net/protocol.h"
#include "net/server.h"

#include <memory>

namespace {

// A slot is counted when slot_has_client says it holds a connection, joined or not. The total
// cannot pass MAX_PLAYERS, so it shows an arrival only while a slot is free.
int client_slot_count() {
  int n = 0;
  for (int i = 0; i < MAX_PLAYERS; i++)
    n += slot_has_client(i) ? 1 : 0;
  return n;
}

// Gives the tests a server they drive by hand: start opens the lobby, connect_peer accepts a raw
// socket, and join takes that socket through name and weapons. A test that needs a half-finished
// join stops after connect_peer and sends the messages itself.
class NetServer : public NetFixture {
protected:
  // Profile and settings must be filled in before server_start_match, because a playing host's
  // seat and the welcome bytes are built from them. The assertion at the end returns from this
  // helper only, so a test that calls start goes on running after a failure here.
  void start(bool dedicated) {
    is_server = true;
    is_dedicated = dedicated;
    strcpy(profile.PlayerName, "Host");
    profile.Team = 1;
    // Gives the host weapons 10 to 14, values that cannot be mistaken for the 1 to 5 that join
    // sends for every client. The welcome test and the host's seat test both look for them.
    for (int k = 0; k < 5; k++)
      profile.Weapons[k] = static_cast<int8_t>(10 + k);
    strcpy(level_name, "Caves");
    settings.GameType = 0;
    settings.Teamplay = 1;
    settings.UPnP = 0; // a test's server asks no router: its traffic stays on this machine
    ASSERT_EQ(server_start_match(), 0);
  }

  // Connects a peer and lets the server accept it; the slot it was given, or -1.
  int connect_peer(RawPeer &p, int receive_buffer = 0) {
    if (!p.connect_to_server(receive_buffer))
      return -1;
    // The count has to be taken before the first server_welcome_newcomer, since its growth is the
    // sign that the peer was accepted. With eight clients already connected it cannot grow, even
    // when the newcomer displaces somebody, so a full lobby cannot be tested through this helper.
    int before = client_slot_count();
    if (!run_until([] { server_welcome_newcomer(); }, [&] { return client_slot_count() > before; }))
      return -1;
    return last_accepted_slot;
  }

  // The whole handshake for one peer; its slot. Everything the peer received is read.
  int join(RawPeer &p, const std::string &name, int team = 0, int receive_buffer = 0) {
    int slot = connect_peer(p, receive_buffer);
    if (slot < 0)
      return -1;
    // Throws the welcome away so that later reads start with the replies to this peer's own
    // messages.
    p.pending();
    p.send_bytes(join_name(team, name));
    // The weapons go out only after the name has had its effect, because weapons from a connection
    // without a name are consumed and ignored.
    run_until([] { server_process(); }, [&] { return game.worms[slot].join_state == JOIN_JOINING; });
    p.send_bytes(join_weapons(1, 2, 3, 4, 5));
    run_until([] { server_process(); }, [&] { return game.worms[slot].join_state == JOIN_IN_GAME; });
    // Empties the inbox of this peer alone. Peers that joined earlier have been sent the
    // newcomer's messages too, so a test that compares exact bytes must drain those peers again.
    p.pending();
    return slot;
  }

  // The result of the wait is not passed on, so a test has to check the state it waited for if a
  // time-out is to fail there.
  static void process_until(const std::function<bool()> &done) {
    run_until([] { server_process(); }, done);
  }
};

// A message starts with its code and has a fixed length: PlayerInfo is 24 bytes (code, slot, team,
// 21 of name), PlayerWeapons 7, LevelName 22 and GameSettings 3. The welcome of this lobby is
// therefore 2 * 24 + 2 * 7 + 22 + 3 = 87 bytes, with all PlayerInfos before the first
// PlayerWeapons.
TEST_F(NetServer, WelcomeOfANewcomerToALobbyOfTwoIsExactlyTheseBytes) {
  start(false);
  RawPeer first, newcomer;
  ASSERT_EQ(join(first, "Ann", 2), 1);
  first.pending();

  ASSERT_EQ(connect_peer(newcomer), 2);
  Bytes welcome = Bytes{0x01, 0, 1} + field("Host", 21)  // PlayerInfo slot 0
                  + Bytes{0x01, 1, 2} + field("Ann", 21) // PlayerInfo slot 1
                  + Bytes{0x04, 0, 10, 11, 12, 13, 14}   // PlayerWeapons slot 0
                  + Bytes{0x04, 1, 1, 2, 3, 4, 5}        // PlayerWeapons slot 1
                  + Bytes{0x00} + field("Caves", 21)     // LevelName
                  + Bytes{0x08, 0, 1};                   // GameSettings
  EXPECT_EQ(newcomer.take(welcome.size()), welcome);
  // Nothing may follow the welcome yet. The new player count and YourSlot are sent only once the
  // newcomer has given a name.
  EXPECT_EQ(newcomer.pending(), Bytes{});

  newcomer.send_bytes(join_name(3, "Bob"));
  process_until([] { return game.worms[2].join_state == JOIN_JOINING; });
  // The 0x06 message carries the player count after the join: host, Ann and Bob make 3. YourSlot
  // (0x07) goes to the newcomer alone, which is why it is added only to the newcomer's expected
  // bytes.
  Bytes joined = Bytes{0x01, 2, 3} + field("Bob", 21) + Bytes{0x06, 3};
  EXPECT_EQ(newcomer.take(joined.size() + 2), joined + (Bytes{0x07, 2}));
  EXPECT_EQ(first.take(joined.size()), joined) << "everybody else sees the newcomer too, but no YourSlot";

  newcomer.send_bytes(join_weapons(7, 8, 9, 0xFF, 0));
  process_until([] { return game.worms[2].join_state == JOIN_IN_GAME; });
  Bytes weapons{0x04, 2, 7, 8, 9, 0xFF, 0};
  EXPECT_EQ(newcomer.take(weapons.size()), weapons);
  EXPECT_EQ(first.take(weapons.size()), weapons);
  // Weapons are signed in the game state, so 0xFF on the wire reads back as -1 while the relayed
  // byte stays 0xFF.
  EXPECT_EQ(game.worms[2].weapons[3], -1);
  EXPECT_EQ(game.player_count, 3);
}

TEST_F(NetServer, SlotsAreHandedOutInOrderOfArrival) {
  struct Row {
    bool dedicated;
    int first_slot;
  };
  for (Row row : {Row{false, 1}, Row{true, 0}}) {
    SCOPED_TRACE(row.dedicated ? "dedicated" : "playing host");
    // SetUp ran once for the whole test, so each row has to clear the network, the events and the
    // game state itself before it starts another server.
    net_reset();
    net_events_start();
    reset_game_state();
    start(row.dedicated);
    RawPeer a, b, c;
    EXPECT_EQ(connect_peer(a), row.first_slot);
    EXPECT_EQ(connect_peer(b), row.first_slot + 1);
    EXPECT_EQ(connect_peer(c), row.first_slot + 2);
    // For a client the slot table holds the socket's descriptor, so any value from 0 up means a
    // connection. A playing host has no socket and is marked with SLOT_HOST.
    if (row.dedicated)
      EXPECT_GE(SlotTable[0], 0);
    else
      EXPECT_EQ(SlotTable[0], SLOT_HOST);
    EXPECT_EQ(game.player_count, row.dedicated ? 0 : 1) << "accepting does not seat anyone";
  }
}

// player_count is not a head count. Host, Ann and Bob make 3; Ann leaves and the count stays at 3;
// Cid takes her slot 1 and the count becomes 4, although only three players are present.
TEST_F(NetServer, ASlotFreedInTheLobbyIsReusedWhilePlayerCountStillGrows) {
  start(false);
  RawPeer a, b, c;
  ASSERT_EQ(join(a, "Ann"), 1);
  ASSERT_EQ(join(b, "Bob"), 2);
  EXPECT_EQ(game.player_count, 3);

  a.close_now();
  process_until([] { return !slot_has_client(1); });
  EXPECT_EQ(SlotTable[1], SLOT_NONE);
  EXPECT_EQ(game.worms[1].join_state, JOIN_EMPTY);
  EXPECT_EQ(b.take(2), (Bytes{0x03, 1}));
  EXPECT_NE(log_text().find("Ann has quit..."), std::string::npos);

  ASSERT_EQ(join(c, "Cid"), 1);
  EXPECT_EQ(game.player_count, 4);
}

// The count has to exceed the highest named slot, because the exchange covers the slots below it.
// Bob in slot 1 gives his name first and takes the count from 0 to 2, not to 1. Ann in slot 0 then
// adds one more, which gives 3 for two players.
TEST_F(NetServer, NamesArrivingOutOfSlotOrderStillCoverTheNewcomersSlot) {
  start(true);
  RawPeer a, b;
  ASSERT_EQ(connect_peer(a), 0);
  ASSERT_EQ(connect_peer(b), 1);
  a.pending();
  b.pending();
  b.send_bytes(join_name(0, "Bob"));
  process_until([] { return game.worms[1].join_state == JOIN_JOINING; });
  EXPECT_EQ(game.player_count, 2) << "slot 1 must lie inside the exchange";
  a.send_bytes(join_name(0, "Ann"));
  process_until([] { return game.worms[0].join_state == JOIN_JOINING; });
  EXPECT_EQ(game.player_count, 3);
}

TEST_F(NetServer, JoinNameTwiceGivesOneYourSlot) {
  start(false);
  RawPeer a;
  ASSERT_EQ(connect_peer(a), 1);
  a.pending();
  a.send_bytes(join_name(0, "Ann") + join_name(1, "Imposter"));
  // One join name is 23 bytes (code, team, 21 of name), so 46 unread bytes mean both have arrived.
  // Each server_process call handles one message of a client, hence the two calls below; with
  // fewer bytes waiting, the second name might never be looked at and the test would prove
  // nothing.
  ASSERT_TRUE(wait_slot_unread(1, 46));
  server_process();
  server_process();
  Bytes once = Bytes{0x01, 1, 0} + field("Ann", 21) + Bytes{0x06, 2} + Bytes{0x07, 1};
  EXPECT_EQ(a.pending(), once);
  EXPECT_EQ(game.player_count, 2);
  EXPECT_STREQ(game.worms[1].name, "Ann");
}

TEST_F(NetServer, AMessageSplitAcrossSegmentsIsHandledOnlyWhenWhole) {
  start(false);
  RawPeer a;
  ASSERT_EQ(connect_peer(a), 1);
  a.pending();
  Bytes message = join_name(0, "Ann");
  a.send_bytes(Bytes(message.begin(), message.begin() + 12));
  // Waits until the first part has really arrived. Otherwise the five passes could run on an empty
  // socket and the test would hold without ever meeting a partial message.
  ASSERT_TRUE(wait_slot_unread(1, 12));
  for (int i = 0; i < 5; i++)
    server_process();
  EXPECT_EQ(game.worms[1].join_state, JOIN_EMPTY);
  EXPECT_EQ(slot_unread(1), 12) << "nothing of a partial message is consumed";
  EXPECT_EQ(a.pending(), Bytes{});

  a.send_bytes(Bytes(message.begin() + 12, message.end()));
  // The 12 bytes from before are still unread and the other 11 join them, so the full 23 must be
  // waiting, not 11.
  ASSERT_TRUE(wait_slot_unread(1, 23));
  server_process();
  EXPECT_EQ(game.worms[1].join_state, JOIN_JOINING);
  EXPECT_STREQ(game.worms[1].name, "Ann");
}

TEST_F(NetServer, TwoMessagesInOneSegmentAreHandledOnePerCallInOrder) {
  start(false);
  RawPeer a;
  ASSERT_EQ(connect_peer(a), 1);
  a.pending();
  a.send_bytes(join_name(0, "Ann") + join_weapons(5, 4, 3, 2, 1));
  // The name takes 23 bytes and the weapons 6. Both are waiting before the first call, so the two
  // states checked below show that one call stops after one message and does not run on to the
  // next.
  ASSERT_TRUE(wait_slot_unread(1, 29));
  server_process();
  EXPECT_EQ(game.worms[1].join_state, JOIN_JOINING);
  server_process();
  EXPECT_EQ(game.worms[1].join_state, JOIN_IN_GAME);
  EXPECT_EQ(game.worms[1].weapons[0], 5);
}

// Codes mean different things in each direction: 0x05 from a client asks for the start, while 0x05
// from the server announces it. On a playing host the request is read and dropped, so it cannot
// block the messages behind it.
TEST_F(NetServer, StartRequestIsHonouredOnlyByADedicatedServer) {
  for (bool dedicated : {false, true}) {
    SCOPED_TRACE(dedicated ? "dedicated" : "playing host");
    net_reset();
    net_events_start();
    reset_game_state();
    start(dedicated);
    RawPeer a;
    int slot = join(a, "Ann");
    ASSERT_GE(slot, 0);
    a.send_bytes(Bytes{0x05});
    ASSERT_TRUE(wait_slot_unread(slot, 1));
    server_process();
    EXPECT_EQ(slot_unread(slot), 0) << "consumed either way";
    EXPECT_EQ(game_started, dedicated ? 1 : 0);
    EXPECT_EQ(a.pending(), dedicated ? Bytes{0x05} : Bytes{});
  }
}

TEST_F(NetServer, TheHostsF1StartsTheGameButNotOnADedicatedServer) {
  for (bool dedicated : {false, true}) {
    SCOPED_TRACE(dedicated ? "dedicated" : "playing host");
    net_reset();
    net_events_start();
    reset_game_state();
    start(dedicated);
    RawPeer a;
    ASSERT_GE(join(a, "Ann"), 0);
    // The argument stands for the host's F1 key. A dedicated server ignores it and starts on a
    // client's request instead.
    server_process(true);
    EXPECT_EQ(game_started, dedicated ? 0 : 1);
    EXPECT_EQ(a.pending(), dedicated ? Bytes{} : Bytes{0x05});
  }
}

// A playing host with two joined clients, the game started; every peer's inbox drained.
class NetServerPlaying : public NetServer {
protected:
  // Leaves Ann in slot 1 on peer a and Bob in slot 2 on peer b, with the host in slot 0. The
  // inboxes are drained last, after the start, so GameStart and the join messages are out of the
  // way and tests can compare bytes from the first exchange on.
  void SetUp() override {
    NetServer::SetUp();
    start(false);
    ASSERT_EQ(join(a, "Ann"), 1);
    ASSERT_EQ(join(b, "Bob"), 2);
    server_process(true);
    ASSERT_EQ(game_started, 1);
    a.pending();
    b.pending();
  }
  RawPeer a, b;
};

TEST_F(NetServerPlaying, InputFrameCarriesEverySlotsByte) {
  test_local_byte() = INPUT_FIRE; // the host holds Fire
  a.send_bytes(input(0x00));
  b.send_bytes(input(INPUT_LEFT | INPUT_UP));
  // Both inputs are on the server's side before the exchange starts, so the result does not hang
  // on how fast loopback delivers them.
  ASSERT_TRUE(wait_slot_unread(1, 2) && wait_slot_unread(2, 2));
  {
    // An exchange waits for missing inputs and would hang the test if one never came. The check
    // that the watchdog has not fired shows that the exchange ended by itself and was not cut
    // short.
    EscapeWatchdog watchdog(5000);
    server_exchange(test_hooks());
    EXPECT_FALSE(watchdog.fired());
  }
  // The first 0x02 is the message code and the second is the host's Fire byte. Ann's 0x00 and
  // Bob's Left and Up (0x28) follow in slot order.
  Bytes frame{0x02, 0x02, 0x00, 0x28};
  EXPECT_EQ(a.take(4), frame);
  EXPECT_EQ(b.take(4), frame);
  EXPECT_TRUE(input_table[0] & INPUT_FIRE);
  EXPECT_TRUE(input_table[2] & INPUT_LEFT);
  EXPECT_TRUE(input_table[2] & INPUT_UP);
  EXPECT_FALSE(input_table[2] & INPUT_RIGHT);
  EXPECT_EQ(inputs_complete, 0);
}

// Ann's 5 and 9 are both read before Bob has sent anything, so the server has to hold the 9 back
// instead of overwriting the 5. Bob's 1 then completes the frame 0, 5, 1 and his 2 completes 0, 9,
// 2, with the host's byte first in both.
TEST_F(NetServerPlaying, ASecondInputInOneExchangeIsKeptForTheNext) {
  a.send_bytes(input(5) + input(9));
  ASSERT_TRUE(wait_slot_unread(1, 4));
  server_process();
  server_process();
  EXPECT_EQ(slot_unread(1), 0);
  EXPECT_EQ(inputs_complete, 0) << "Bob's input is still missing";
  for (int byte : {1, 2}) {
    b.send_bytes(input(static_cast<uint8_t>(byte)));
    ASSERT_TRUE(wait_slot_unread(2, 2));
    EscapeWatchdog watchdog(5000);
    server_exchange(test_hooks());
    EXPECT_FALSE(watchdog.fired());
  }
  EXPECT_EQ(a.take(8), (Bytes{0x02, 0x00, 0x05, 0x01, 0x02, 0x00, 0x09, 0x02}));
}

TEST_F(NetServerPlaying, TheExchangeWaitsForASilentClientUntilEscape) {
  a.send_bytes(input(3));
  // The flag is raised beforehand because Bob will not send anything: without it the exchange
  // would go on waiting for him.
  give_up_flag() = true;
  server_exchange(test_hooks());
  EXPECT_EQ(inputs_complete, 0);
  EXPECT_EQ(b.pending(), Bytes{}) << "no frame without Bob's input";
}

TEST_F(NetServerPlaying, ADepartureDuringPlayIsAnnouncedAndTheExchangeGoesOnWithoutIt) {
  b.close_now();
  a.send_bytes(input(INPUT_JUMP));
  {
    EscapeWatchdog watchdog(5000);
    server_exchange(test_hooks());
    EXPECT_FALSE(watchdog.fired());
  }
  EXPECT_NE(log_text().find("Bob has quit..."), std::string::npos);
  EXPECT_EQ(SlotTable[2], SLOT_NONE);
  EXPECT_EQ(game.worms[2].join_state, JOIN_EMPTY);
  // The order in Ann's inbox matters: the PlayerQuit comes before the InputFrame of the same
  // exchange, so she removes Bob before she simulates with that frame.
  Bytes got = a.pending();
  Bytes quit{0x03, 2};
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(Bytes(got.begin(), got.begin() + 2), quit);
  EXPECT_EQ(Bytes(got.begin() + 2, got.end()), (Bytes{0x02, 0x00, 0x01, 0x00}))
      << "the frame keeps all three slots; Bob's byte stays what it was";
  EXPECT_EQ(all_clients_gone, 0) << "a playing host never runs out of clients";
}

// The quit message already empties the player's seat and announces it, but the connection remains.
// When the socket closes later, the server must see that the seat is empty and only free the slot,
// or Bob would be reported twice.
TEST_F(NetServerPlaying, QuitDuringPlayIsAnnouncedOnceAndTheLaterCloseIsSilent) {
  b.send_bytes(Bytes{0x03});
  process_until([] { return game.worms[2].join_state == JOIN_EMPTY; });
  EXPECT_TRUE(slot_has_client(2)) << "the socket stays until the client closes it";
  b.close_now();
  process_until([] { return !slot_has_client(2); });
  int lines = 0;
  for (int i = 0; i < log_history_count(); i++)
    lines += std::string(log_history_line(i)) == "Bob has quit..." ? 1 : 0;
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(a.pending(), (Bytes{0x03, 2}));
}

TEST_F(NetServerPlaying, JoinMessagesDuringPlayAreConsumedAndIgnored) {
  a.send_bytes(join_weapons(9, 9, 9, 9, 9) + Bytes{0x05});
  // Six bytes of weapons and one of start request. The two calls below take one message each, and
  // weapon 0 must remain the 1 that Ann joined with.
  ASSERT_TRUE(wait_slot_unread(1, 7));
  server_process();
  server_process();
  EXPECT_EQ(slot_unread(1), 0);
  EXPECT_EQ(game.worms[1].weapons[0], 1);
  EXPECT_EQ(b.pending(), Bytes{});
}

// The sender gets its own line back as well, so every client shows chat in the server's order. A
// client sends 51 bytes (code and text) and the server relays 52, with the speaker's slot put in
// after the code.
TEST_F(NetServerPlaying, SayIsEchoedToEveryClientAndLogged) {
  a.send_bytes(Bytes{0x04} + field("hello", 50));
  process_until([] { return log_text().find("Ann: hello") != std::string::npos; });
  Bytes line = Bytes{0x09, 1} + field("hello", 50);
  EXPECT_EQ(a.take(line.size()), line);
  EXPECT_EQ(b.take(line.size()), line);
}

// Bob connects but gives no name, and his leaving the lobby must not set all_clients_gone. The
// flag is raised only once the game has started and the last client has left, and the next
// server_start_match clears it.
TEST_F(NetServer, AllClientsGoneOnlyOnADedicatedServerInPlay) {
  start(true);
  RawPeer a, b;
  ASSERT_EQ(join(a, "Ann"), 0);
  ASSERT_EQ(connect_peer(b), 1);
  b.close_now();
  process_until([] { return !slot_has_client(1); });
  EXPECT_EQ(all_clients_gone, 0) << "leaving the lobby is not the end of a match";

  a.send_bytes(Bytes{0x05});
  process_until([] { return game_started == 1; });
  a.close_now();
  process_until([] { return all_clients_gone == 1; });
  EXPECT_EQ(all_clients_gone, 1);

  // The next match: a fresh lobby that listens again and seats a new client in slot 0.
  ASSERT_EQ(server_start_match(), 0);
  EXPECT_EQ(all_clients_gone, 0);
  EXPECT_EQ(game_started, 0);
  EXPECT_EQ(game.player_count, 0);
  RawPeer c;
  EXPECT_EQ(join(c, "Cid"), 0);
  EXPECT_EQ(game.player_count, 1);
}

TEST_F(NetServer, AsyncServerCompletesExchangesWithoutASilentClient) {
  // Set before the start so that it holds for the whole match. Bob sends nothing in either round,
  // and his byte in the frame is 0 both times.
  settings.AsyncServer = 1;
  start(true);
  RawPeer talker, silent;
  ASSERT_EQ(join(talker, "Ann"), 0);
  ASSERT_EQ(join(silent, "Bob"), 1);
  talker.send_bytes(Bytes{0x05});
  process_until([] { return game_started == 1; });
  talker.pending();
  silent.pending();
  for (uint8_t byte : {uint8_t{4}, uint8_t{16}}) {
    talker.send_bytes(input(byte));
    ASSERT_TRUE(wait_slot_unread(0, 2));
    EscapeWatchdog watchdog(5000);
    server_exchange(test_hooks());
    EXPECT_FALSE(watchdog.fired());
    EXPECT_EQ(silent.take(3), (Bytes{0x02, byte, 0x00}));
  }
}

// Messages carry no length of their own, so the server cannot tell where one with an unknown code
// ends and has to give up the connection. Read as signed bytes, 0x80, 0xFE and 0xFF are -128, -2
// and -1, which is why the high codes are tried as well.
TEST_F(NetServer, UnknownCodesDropTheConnection) {
  // 0xFE and 0xFF must not pass for "closed" or "nothing waiting".
  for (uint8_t code : {uint8_t{0x06}, uint8_t{0x7F}, uint8_t{0x80}, uint8_t{0xFE}, uint8_t{0xFF}}) {
    SCOPED_TRACE(static_cast<int>(code));
    net_reset();
    net_events_start();
    reset_game_state();
    log_reset();
    start(false);
    RawPeer a, b;
    ASSERT_EQ(join(a, "Ann"), 1);
    ASSERT_EQ(join(b, "Bob"), 2);
    a.pending();
    b.send_bytes(Bytes{code, 0, 0, 0});
    process_until([] { return !slot_has_client(2); });
    EXPECT_EQ(SlotTable[2], SLOT_NONE);
    EXPECT_TRUE(b.sees_close());
    EXPECT_EQ(a.take(2), (Bytes{0x03, 2}));
    EXPECT_NE(log_text().find("Bob has quit..."), std::string::npos);
  }
}

// A ninth connection: seated players never give way to it, but of connections that have not
// joined the one welcomed first makes room, so silent connections cannot lock the lobby.
struct FullLobbyCase {
  const char *name;
  int seated; // of the eight slots, these first ones hold players who joined; the rest are silent
  bool ninth_seated;
};

class NetServerFull : public NetServer, public ::testing::WithParamInterface<FullLobbyCase> {};

// The peers are seated in slot order, so c.seated is also the slot of the oldest silent
// connection. With five seated, slots 5, 6 and 7 are silent: the ninth connection gets slot 5,
// while 6 and 7 stay open.
TEST_P(NetServerFull, ANinthConnectionTakesTheSeatOfTheOldestSilentOneOrIsClosed) {
  const FullLobbyCase &c = GetParam();
  start(true);
  std::unique_ptr<RawPeer> peers[MAX_PLAYERS];
  for (int i = 0; i < MAX_PLAYERS; i++) {
    peers[i] = std::make_unique<RawPeer>();
    ASSERT_EQ(i < c.seated ? join(*peers[i], "P" + std::to_string(i)) : connect_peer(*peers[i]), i);
  }
  RawPeer ninth;
  ASSERT_TRUE(ninth.connect_to_server());
  // The welcome is called directly because connect_peer waits for the client count to grow, which
  // it cannot do from eight.
  for (int i = 0; i < 20; i++)
    server_welcome_newcomer();
  EXPECT_EQ(client_slot_count(), MAX_PLAYERS);
  if (c.ninth_seated) {
    EXPECT_TRUE(peers[c.seated]->sees_close()) << "the silent connection welcomed first";
    EXPECT_EQ(last_accepted_slot, c.seated);
    EXPECT_FALSE(ninth.pending().empty()) << "the ninth is welcomed";
    // That a connection stays open can only be shown by waiting for a close that does not come, so
    // the wait is kept to 50 ms for each peer.
    for (int i = c.seated + 1; i < MAX_PLAYERS; i++)
      EXPECT_FALSE(peers[i]->sees_close(50)) << i;
  } else {
    EXPECT_TRUE(ninth.sees_close());
  }
  for (int i = 0; i < c.seated; i++)
    EXPECT_EQ(game.worms[i].join_state, JOIN_IN_GAME) << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, NetServerFull,
                         ::testing::Values(FullLobbyCase{"EightSeatedPlayers", 8, false},
                                           FullLobbyCase{"EightSilentConnections", 0, true},
                                           FullLobbyCase{"FiveSeatedThreeSilent", 5, true}),
                         [](const ::testing::TestParamInfo<FullLobbyCase> &row) {
                           // These names become part of the test names, so a new row needs a
                           // unique one made of letters, digits and underscores.
                           return std::string(row.param.name);
                         });

TEST_F(NetServer, AConnectionNotSeatedWithinTenSecondsOfItsWelcomeLeavesTheLobby) {
  // Being static, the time can be read by the lambda below without a capture. It is set in a
  // statement of its own so that a repeated run of the test starts from 1000 again.
  static int64_t now;
  now = 1000;
  net_use_clock([] { return now; });
  start(true);
  RawPeer seated, named, silent;
  ASSERT_EQ(join(seated, "Ann"), 0);
  ASSERT_EQ(connect_peer(named), 1);
  named.send_bytes(join_name(0, "Bob"));
  process_until([] { return game.worms[1].join_state == JOIN_JOINING; });
  ASSERT_EQ(connect_peer(silent), 2);
  // All were welcomed at 1000, so 11000 is exactly ten seconds and still within the limit, and
  // 11001 is past it. Bob has sent his name, but that does not buy him more time: only a seated
  // player is exempt.
  now += 10000;
  for (int i = 0; i < 5; i++)
    server_process();
  EXPECT_EQ(client_slot_count(), 3) << "ten seconds are allowed";
  now += 1;
  process_until([] { return client_slot_count() == 1; });
  EXPECT_TRUE(silent.sees_close());
  EXPECT_TRUE(named.sees_close());
  EXPECT_EQ(game.worms[0].join_state, JOIN_IN_GAME);
  EXPECT_EQ(game.worms[1].join_state, JOIN_EMPTY) << "the half-joined player was announced as gone";
}

// Since player_count does not fall when somebody leaves, eight joins use it up. Slot 3 becomes
// free and a new connection is accepted there, but its name would raise the count to nine, so the
// server closes it at that point and announces nothing.
TEST_F(NetServer, PlayerCountNeverPassesEight) {
  start(true);
  std::unique_ptr<RawPeer> peers[MAX_PLAYERS];
  for (int i = 0; i < MAX_PLAYERS; i++) {
    peers[i] = std::make_unique<RawPeer>();
    // Built by appending: gcc 12 at -O3 warns falsely (-Wrestrict) about "P" + std::to_string(i).
    std::string name = "P";
    name += static_cast<char>('0' + i);
    ASSERT_EQ(join(*peers[i], name), i);
  }
  EXPECT_EQ(game.player_count, 8);
  peers[3]->close_now();
  process_until([] { return !slot_has_client(3); });
  // Clears the joins and player 3's departure from the inboxes, so that the last check sees only
  // what the refused join causes. Peer 3 has closed its own socket and is skipped.
  for (auto &p : peers)
    if (p->fd >= 0)
      p->pending();

  RawPeer late;
  ASSERT_EQ(connect_peer(late), 3);
  late.pending();
  late.send_bytes(join_name(0, "Late"));
  process_until([] { return !slot_has_client(3); });
  EXPECT_TRUE(late.sees_close()) << "the join is refused by closing the connection";
  EXPECT_EQ(game.player_count, 8);
  EXPECT_EQ(game.worms[3].join_state, JOIN_EMPTY);
  EXPECT_EQ(peers[0]->pending(), Bytes{}) << "nobody hears of the refused player";
}

TEST_F(NetServer, UnterminatedNamesAndTextsAreCutAtTheirFieldsLastByte) {
  start(false);
  RawPeer a, b;
  ASSERT_EQ(join(b, "Bob"), 1);
  ASSERT_EQ(connect_peer(a), 2);
  a.pending();
  b.pending();
  // All 21 bytes of the name field are letters, with no terminating zero. The server puts the zero
  // in the last byte, which leaves 20 letters; in the same way 49 of the 50 text bytes below
  // survive.
  a.send_bytes(Bytes{0x01, 0} + Bytes(21, 'A'));
  process_until([] { return game.worms[2].join_state == JOIN_JOINING; });
  EXPECT_EQ(std::string(game.worms[2].name), std::string(20, 'A'));
  Bytes info = Bytes{0x01, 2, 0} + field(std::string(20, 'A'), 21);
  EXPECT_EQ(b.take(info.size()), info);

  a.send_bytes(Bytes{0x04} + Bytes(50, 'x'));
  process_until([] { return log_text().find(": x") != std::string::npos; });
  EXPECT_NE(log_text().find(std::string(20, 'A') + ": " + std::string(49, 'x') + "\n"), std::string::npos);
  b.pending();
}

// The weapons are consumed, so they do not sit in front of a name that comes later, but they
// change no state and draw no reply.
TEST_F(NetServer, JoinWeaponsWithoutAJoinNameSeatsNobody) {
  start(false);
  RawPeer a;
  ASSERT_EQ(connect_peer(a), 1);
  a.pending();
  a.send_bytes(join_weapons(1, 1, 1, 1, 1));
  ASSERT_TRUE(wait_slot_unread(1, 6));
  server_process();
  EXPECT_EQ(slot_unread(1), 0);
  EXPECT_EQ(game.worms[1].join_state, JOIN_EMPTY);
  EXPECT_EQ(a.pending(), Bytes{});
}

TEST_F(NetServer, APeerThatNeverReadsIsDroppedAfterTheSendTimeOut) {
  start(false);
  RawPeer stuck, fast;
  // A receive buffer of 4096 bytes is asked for so that the connection fills up after little data.
  ASSERT_EQ(join(stuck, "Stuck", 0, 4096), 1);
  ASSERT_EQ(join(fast, "Fast", 0), 2);
  server_process(true);
  fast.pending();
  // Fill everything between the server and the stuck peer, which never reads again, until not
  // even one more byte has fitted for a while.
  int fd = SlotTable[1];
  uint8_t junk[4096] = {};
  long long fill_deadline = test_now_ms() + 10000;
  long long full_since = 0;
  while (test_now_ms() < fill_deadline) {
    ssize_t r = send(fd, junk, full_since ? 1 : sizeof junk, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (r > 0)
      full_since = 0;
    else if (!full_since)
      full_since = test_now_ms();
    else if (test_now_ms() - full_since > 300)
      break;
  }
  ASSERT_LT(test_now_ms(), fill_deadline);

  long long before = test_now_ms();
  server_say(0, "anyone there?");
  long long took = test_now_ms() - before;
  // server_say blocks on the stuck peer until the time-out, which gives the lower bound; the
  // margins allow for clock steps and a busy machine.
  EXPECT_GE(took, SEND_TIMEOUT_MS - 100);
  EXPECT_LT(took, SEND_TIMEOUT_MS + 2000);
  // The failed send only marks the slot; the next processing pass handles the departure.
  EXPECT_EQ(game.worms[1].join_state, JOIN_IN_GAME);
  server_process();
  EXPECT_EQ(SlotTable[1], SLOT_NONE);
  EXPECT_EQ(game.worms[1].join_state, JOIN_EMPTY);
  EXPECT_NE(log_text().find("Stuck has quit..."), std::string::npos);
  // The fast peer gets the chat line first and the departure after it, because the failed send did
  // not stop the relay and the slot was cleaned up only in the later pass.
  Bytes expected = Bytes{0x09, 0} + field("anyone there?", 50) + Bytes{0x03, 1};
  EXPECT_EQ(fast.take(expected.size()), expected);

  // The exchange goes on for the others at once.
  fast.send_bytes(input(0));
  before = test_now_ms();
  {
    EscapeWatchdog watchdog(5000);
    server_exchange(test_hooks());
    EXPECT_FALSE(watchdog.fired());
  }
  // A second wait for the stuck peer would show up here: once dropped, it must cost the exchange
  // no further time.
  EXPECT_LT(test_now_ms() - before, 1000);
}

TEST_F(NetServer, ListeningTwiceOnThePortFails) {
  start(false);
  int second = socket(AF_INET, SOCK_STREAM, 0);
  int on = 1;
  // On Linux this option lets a bind pass over connections still winding down, but not over a
  // listening socket. A failure below is therefore caused by the listener.
  setsockopt(second, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  struct sockaddr_in at = {};
  at.sin_family = AF_INET;
  at.sin_port = htons(GAME_PORT);
  EXPECT_NE(bind(second, reinterpret_cast<struct sockaddr *>(&at), sizeof at), 0)
      << "another program on the machine cannot take the port while we listen";
  close(second);
}

// Port moves the TCP port and the UDP port of the LAN answers together, and the answer names it.
TEST_F(NetServer, AServerOnAnotherPortListensAndAnswersThere) {
  settings.Port = 2790;
  start(true);
  // Probes a port by trying to bind it and closes the probe at once, so that a free port stays
  // free for the next check.
  auto taken = [](int type, int port) {
    int s = socket(AF_INET, type, 0);
    int on = 1; // connections of earlier tests may linger on a port; only a listener takes it
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    struct sockaddr_in at = {};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(port));
    int r = bind(s, reinterpret_cast<struct sockaddr *>(&at), sizeof at);
    close(s);
    return r != 0;
  };
  EXPECT_TRUE(taken(SOCK_STREAM, 2790)) << "TCP 2790 is the server's";
  EXPECT_TRUE(taken(SOCK_DGRAM, 2790)) << "UDP 2790 is the server's";
  EXPECT_FALSE(taken(SOCK_STREAM, GAME_PORT)) << "2778 is left free";
  EXPECT_EQ(lan_current_answer().port, 2790);
  RawPeer p;
  p.fd = socket(AF_INET, SOCK_STREAM, 0);
  struct sockaddr_in to = {};
  to.sin_family = AF_INET;
  to.sin_port = htons(2790);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(p.fd, reinterpret_cast<struct sockaddr *>(&to), sizeof to), 0);
  ASSERT_TRUE(run_until([] { server_welcome_newcomer(); }, [] { return client_slot_count() == 1; }));
  // With no player in the lobby there is no PlayerInfo and no PlayerWeapons to send, which leaves
  // 1 + 21 bytes for the level name and 1 + 2 for the settings.
  EXPECT_EQ(p.take(22 + 3).size(), 25u) << "LevelName and GameSettings, the welcome of an empty lobby";
}

TEST_F(NetServer, ServerListenFailsWhileAnotherProgramListens) {
  RawListener other;
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  struct sockaddr_in at = {};
  at.sin_family = AF_INET;
  at.sin_port = htons(GAME_PORT);
  ASSERT_EQ(bind(fd, reinterpret_cast<struct sockaddr *>(&at), sizeof at), 0);
  ASSERT_EQ(listen(fd, 3), 0);
  other.fd = fd;
  // The setup is done by hand because start asserts that the server comes up, and here it has to
  // fail.
  is_server = true;
  settings.UPnP = 0;
  EXPECT_EQ(server_start_match(), -1);
  EXPECT_EQ(server_listen(), -1);
}

TEST_F(NetServer, AStartedMatchDropsThePreviousMatchsClients) {
  start(true);
  RawPeer a;
  ASSERT_EQ(join(a, "Ann"), 0);
  ASSERT_EQ(server_start_match(), 0);
  EXPECT_TRUE(a.sees_close());
  EXPECT_EQ(SlotTable[0], SLOT_NONE);
  EXPECT_EQ(game.worms[0].join_state, JOIN_EMPTY);
  EXPECT_EQ(game.player_count, 0);
}

TEST_F(NetServer, APlayingHostIsSeatedInSlotZeroFromItsProfile) {
  start(false);
  EXPECT_EQ(SlotTable[0], SLOT_HOST);
  EXPECT_EQ(game.player_count, 1);
  EXPECT_EQ(view.local_slot, 0);
  const Worm &host = game.worms[0];
  EXPECT_EQ(host.join_state, JOIN_IN_GAME);
  EXPECT_STREQ(host.name, "Host");
  EXPECT_EQ(host.team, 1);
  EXPECT_EQ(host.weapons[4], 14);
  // The host's input counts as received from the beginning, since no message will ever arrive for
  // slot 0.
  EXPECT_EQ(input_received[0], 1);
}

// With no clients there is nothing to wait for, so each of the three rounds has to end without a
// single message from the network.
TEST_F(NetServer, AHostAloneCompletesEveryExchangeFromItsOwnInput) {
  start(false);
  server_process(true);
  for (int i = 0; i < 3; i++) {
    EscapeWatchdog watchdog(5000);
    server_exchange(test_hooks());
    EXPECT_FALSE(watchdog.fired());
  }
}

// Fills everything between the server and the peer on `fd` (which never reads) until not even
// one more byte has fitted for a while. False when that took too long.
bool fill_until_full(int fd) {
  uint8_t junk[4096] = {};
  long long fill_deadline = test_now_ms() + 10000;
  // Zero means that the last send still fitted; any other value is the time of the first refusal
  // in an unbroken run. It also picks the size: whole blocks while there is room, then single
  // bytes, so that a gap too small for a block is filled too. One byte that fits starts the 300 ms
  // over.
  long long full_since = 0;
  while (test_now_ms() < fill_deadline) {
    ssize_t r = send(fd, junk, full_since ? 1 : sizeof junk, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (r > 0)
      full_since = 0;
    else if (!full_since)
      full_since = test_now_ms();
    else if (test_now_ms() - full_since > 300)
      return true;
  }
  return false;
}

// Walks a client's inbox of InputFrames (1 + count bytes) and PlayerQuits: the number of
// InputFrames before the PlayerQuit of `slot`; -1 when it never came, -2 on any other message.
int input_frames_before_quit(const Bytes &inbox, int count, int slot) {
  int frames = 0;
  // The step depends on the message, so the loop header has none. With count 3, the inbox 02 00 00
  // 00 03 01 gives one frame, then a jump to offset 4, where the quit of slot 1 returns 1. A quit
  // cut off before its slot byte counts as an unknown message.
  for (size_t at = 0; at < inbox.size();) {
    if (inbox[at] == 0x02) {
      frames++;
      at += 1 + static_cast<size_t>(count);
    } else if (inbox[at] == 0x03 && at + 1 < inbox.size()) {
      if (inbox[at + 1] == slot)
        return frames;
      at += 2;
    } else {
      return -2;
    }
  }
  return -1;
}

// One play frame of a playing host as far as the network goes: the exchange on odd frames.
void host_frame_exchange(int frame) {
  if (frame % 2 == 0)
    return;
  EscapeWatchdog watchdog(10000);
  server_exchange(test_hooks());
  EXPECT_FALSE(watchdog.fired());
}

TEST_F(NetServer, AClientThatStopsReadingLeavesEveryPeerBeforeTheSameFrame) {
  start(false);
  RawPeer stuck, fast;
  ASSERT_EQ(join(stuck, "Stuck", 0, 4096), 1);
  ASSERT_EQ(join(fast, "Fast", 0), 2);
  server_process(true);
  fast.pending();
  ASSERT_TRUE(fill_until_full(SlotTable[1]));

  // The host simulates each frame with the players seated after that frame's exchange.
  int removed_in = -1;
  // The seat is checked after even frames too, although those have no exchange. A player who
  // vanished there would be recorded with an even number and fail the odd check below.
  for (int frame = 1; frame <= 7 && removed_in < 0; frame++) {
    if (frame % 2 == 1) {
      stuck.send_bytes(input(0)); // it still sends, but reads nothing
      fast.send_bytes(input(0));
    }
    host_frame_exchange(frame);
    if (game.worms[1].join_state == JOIN_EMPTY)
      removed_in = frame;
  }
  ASSERT_GT(removed_in, 0) << "the stuck client was never dropped";
  EXPECT_EQ(SlotTable[1], SLOT_NONE);
  EXPECT_NE(log_text().find("Stuck has quit..."), std::string::npos);
  // A client simulates odd frame f after the InputFrame of exchange (f + 1) / 2, and even frames
  // with the inputs of the frame before: it must have removed the player by the same frame.
  ASSERT_EQ(removed_in % 2, 1) << "a player may leave the host's world only inside an exchange";
  // The quit must come before the InputFrame of the exchange that dropped the player. Dropped in
  // frame 1, the peer sees 1 / 2 = 0 frames before it; dropped in frame 3, it sees only the frame
  // of exchange 1, and 3 / 2 = 1.
  EXPECT_EQ(input_frames_before_quit(fast.pending(), 3, 1), removed_in / 2);
}

TEST_F(NetServer, AChatFloodIsRelayedAtMostAboutOneLinePerMillisecondAndPlayGoesOn) {
  start(true);
  RawPeer flooder, ann, bob;
  ASSERT_EQ(join(flooder, "Flood"), 0);
  ASSERT_EQ(join(ann, "Ann"), 1);
  ASSERT_EQ(join(bob, "Bob"), 2);
  ann.send_bytes(Bytes{0x05});
  process_until([] { return game_started == 1; });
  flooder.pending();
  ann.pending();
  bob.pending();

  // The flooder withholds its input behind a thousand lines sent at once.
  constexpr int LINES = 1000;
  Bytes say = Bytes{0x04} + field("spam", 50);
  Bytes flood;
  for (int i = 0; i < LINES; i++)
    flood.insert(flood.end(), say.begin(), say.end());
  // The input comes last in the stream, so the exchange cannot complete until all thousand lines
  // before it have been handled.
  flood = flood + input(INPUT_FIRE);
  ann.send_bytes(input(INPUT_LEFT));
  bob.send_bytes(input(INPUT_RIGHT));
  flooder.send_bytes(flood);
  long long before = test_now_ms();
  {
    EscapeWatchdog watchdog(20000);
    server_exchange(test_hooks());
    EXPECT_FALSE(watchdog.fired());
  }
  long long took = test_now_ms() - before;
  Bytes line = Bytes{0x09, 0} + field("spam", 50);
  Bytes expected;
  for (int i = 0; i < LINES; i++)
    expected.insert(expected.end(), line.begin(), line.end());
  expected = expected + Bytes{0x02, INPUT_FIRE, INPUT_LEFT, INPUT_RIGHT};
  for (RawPeer *honest : {&ann, &bob})
    EXPECT_EQ(honest->take(expected.size()), expected);
  // Checks the pace from below: a thousand lines must have taken at least 990 ms, where the 10 ms
  // allow for rounding at the ends.
  EXPECT_LE(LINES, took + 10) << LINES << " lines relayed in " << took << " ms";

  // Everybody is still there and the next exchange completes at once.
  for (int slot = 0; slot < 3; slot++) {
    EXPECT_TRUE(slot_has_client(slot));
    EXPECT_EQ(game.worms[slot].join_state, JOIN_IN_GAME);
  }
  flooder.pending();
  flooder.send_bytes(input(0));
  ann.send_bytes(input(INPUT_JUMP));
  bob.send_bytes(input(0));
  before = test_now_ms();
  {
    EscapeWatchdog watchdog(5000);
    server_exchange(test_hooks());
    EXPECT_FALSE(watchdog.fired());
  }
  EXPECT_LT(test_now_ms() - before, 1000);
  for (RawPeer *honest : {&ann, &bob})
    EXPECT_EQ(honest->take(4), (Bytes{0x02, 0, INPUT_JUMP, 0}));
}

// Reads everything the server sends to `peer` at a game client's pace (one message of
// `message_bytes` a millisecond) until `want` bytes have come or `ms` have passed.
std::thread paced_reader(const RawPeer &peer, size_t want, Bytes &got, int ms, size_t message_bytes = 52) {
  // The thread holds references to the peer and to got, so both must outlive it, and got may be
  // read only after the join. No read asks for more than is still wanted, so bytes after the
  // expected ones stay in the socket.
  return std::thread([&peer, want, &got, ms, message_bytes] {
    long long deadline = test_now_ms() + ms;
    while (got.size() < want && test_now_ms() < deadline) {
      Bytes next = peer.take(std::min(message_bytes, want - got.size()), 50);
      got.insert(got.end(), next.begin(), next.end());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
}

TEST_F(NetServer, ABurstOfFiveThousandLinesBeforeAnInputIsRelayedWholeAndTheExchangeCompletes) {
  start(true);
  RawPeer flooder, ann, bob;
  ASSERT_EQ(join(flooder, "Flood"), 0);
  ASSERT_EQ(join(ann, "Ann"), 1);
  ASSERT_EQ(join(bob, "Bob"), 2);
  ann.send_bytes(Bytes{0x05});
  process_until([] { return game_started == 1; });
  for (RawPeer *p : {&flooder, &ann, &bob})
    p->pending();

  // Five thousand lines and then the input, handed to the kernel in one send.
  constexpr int LINES = 5000;
  Bytes say = Bytes{0x04} + field("spam", 50);
  Bytes burst;
  for (int i = 0; i < LINES; i++)
    burst.insert(burst.end(), say.begin(), say.end());
  burst = burst + input(INPUT_FIRE);
  Bytes line = Bytes{0x09, 0} + field("spam", 50);
  Bytes expected;
  for (int i = 0; i < LINES; i++)
    expected.insert(expected.end(), line.begin(), line.end());
  expected = expected + Bytes{0x02, INPUT_FIRE, INPUT_LEFT, INPUT_RIGHT};

  ann.send_bytes(input(INPUT_LEFT));
  bob.send_bytes(input(INPUT_RIGHT));
  Bytes got[3];
  // The burst is 255002 bytes and each client is sent 260004, more than should be left to socket
  // buffers. The readers keep emptying the clients' side while the exchange runs on this thread,
  // so that no client looks stuck and is dropped.
  std::thread readers[3] = {paced_reader(flooder, expected.size(), got[0], 30000),
                            paced_reader(ann, expected.size(), got[1], 30000),
                            paced_reader(bob, expected.size(), got[2], 30000)};
  // The send may block until the server has read some of the burst, and the server runs on the
  // test's own thread, so sending from there could wait for ever. The loop is needed because one
  // send may take only part of the data.
  std::thread sender([&] {
    ssize_t sent = 0;
    long long deadline = test_now_ms() + 30000;
    while (sent < static_cast<ssize_t>(burst.size()) && test_now_ms() < deadline) {
      ssize_t r = send(flooder.fd, burst.data() + sent, burst.size() - static_cast<size_t>(sent), MSG_NOSIGNAL);
      if (r <= 0)
        break;
      sent += r;
    }
  });
  bool gave_up;
  {
    EscapeWatchdog watchdog(25000);
    server_exchange(test_hooks());
    gave_up = watchdog.fired();
  }
  // All four threads are joined before anything is checked. A fatal assertion between their start
  // and this point would leave the test with running threads, and destroying a joinable
  // std::thread ends the program.
  sender.join();
  for (std::thread &t : readers)
    t.join();
  EXPECT_FALSE(gave_up) << "the exchange never completed";
  const char *who[3] = {"flooder", "Ann", "Bob"};
  for (int i = 0; i < 3; i++) {
    SCOPED_TRACE(who[i]);
    EXPECT_TRUE(slot_has_client(i)) << "nobody is dropped";
    EXPECT_EQ(game.worms[i].join_state, JOIN_IN_GAME);
    EXPECT_EQ(got[i].size(), expected.size()) << "lines relayed: " << got[i].size() / line.size();
    // Compared as a plain truth value, so a mismatch does not print two buffers of 260004 bytes.
    EXPECT_TRUE(got[i] == expected) << "every line, then the frame";
  }
}

TEST_F(NetServer, WithAsyncServerTheFirstInputFrameIsTheOneForFrameOne) {
  settings.AsyncServer = 1;
  start(true);
  RawPeer ann, bob;
  ASSERT_EQ(join(ann, "Ann"), 0);
  ASSERT_EQ(join(bob, "Bob"), 1);
  ann.pending();
  ann.send_bytes(Bytes{0x05});
  process_until([] { return game_started == 1; });
  // Each client answers GameStart with its input for the first exchange.
  ann.send_bytes(input(INPUT_CHANGE));
  bob.send_bytes(input(INPUT_DOWN));
  // An async server does not wait for a late client, so both inputs must have arrived before the
  // exchange or one of them could be missing from the first frame.
  ASSERT_TRUE(wait_slot_unread(0, 2) && wait_slot_unread(1, 2));
  {
    EscapeWatchdog watchdog(5000);
    server_exchange(test_hooks());
    EXPECT_FALSE(watchdog.fired());
  }
  // GameStart is followed directly by the frame with both first inputs. A frame of zeros between
  // them would shift every later input by one exchange.
  Bytes expected{0x05, 0x02, INPUT_CHANGE, INPUT_DOWN};
  EXPECT_EQ(ann.pending(), expected);
  EXPECT_EQ(bob.pending(), expected);
}

// How far a connection got into the join before the game starts.
enum class JoinedUpTo { Nothing, Name };

// One way to be connected without being seated; the tests below that use the table run a fresh
// server for each row.
struct UnseatedCase {
  const char *what;
  JoinedUpTo joined;
};
const UnseatedCase unseated_cases[] = {
    {"no name at all", JoinedUpTo::Nothing},
    {"a name but no weapons", JoinedUpTo::Name},
};

TEST_F(NetServer, TheGameStartClosesEveryConnectionWhosePlayerIsNotSeated) {
  for (const UnseatedCase &c : unseated_cases) {
    SCOPED_TRACE(c.what);
    net_reset();
    net_events_start();
    reset_game_state();
    log_reset();
    start(false);
    RawPeer seated, late;
    ASSERT_EQ(join(seated, "Ann"), 1);
    ASSERT_EQ(connect_peer(late), 2);
    if (c.joined == JoinedUpTo::Name) {
      late.send_bytes(join_name(0, "Late"));
      process_until([] { return game.worms[2].join_state == JOIN_JOINING; });
    }
    seated.pending();
    late.pending();
    // The same call that starts the game must also clear out the connection in slot 2, since the
    // exchange would otherwise wait for a player who never finished joining.
    server_process(true);
    ASSERT_EQ(game_started, 1);
    EXPECT_TRUE(late.sees_close());
    EXPECT_FALSE(slot_has_client(2));
    EXPECT_EQ(game.worms[2].join_state, JOIN_EMPTY);
    // A departure like any other: announced if the player had a name, before the game starts.
    Bytes expected = c.joined == JoinedUpTo::Name ? Bytes{0x03, 2, 0x05} : Bytes{0x05};
    EXPECT_EQ(seated.pending(), expected);
    EXPECT_EQ(log_text().find("Late has quit...") != std::string::npos, c.joined == JoinedUpTo::Name);
    EXPECT_TRUE(slot_has_client(1));
  }
}

TEST_F(NetServer, OnlyASeatedPlayerCanRequestTheStart) {
  for (const UnseatedCase &c : unseated_cases) {
    SCOPED_TRACE(c.what);
    net_reset();
    net_events_start();
    reset_game_state();
    start(true);
    RawPeer seated, late;
    ASSERT_EQ(join(seated, "Ann"), 0);
    ASSERT_EQ(connect_peer(late), 1);
    if (c.joined == JoinedUpTo::Name) {
      late.send_bytes(join_name(0, "Late"));
      process_until([] { return game.worms[1].join_state == JOIN_JOINING; });
    }
    late.pending();
    late.send_bytes(Bytes{0x05});
    ASSERT_TRUE(wait_slot_unread(1, 1));
    server_process();
    EXPECT_EQ(slot_unread(1), 0) << "consumed and ignored";
    EXPECT_EQ(game_started, 0);
    // The same single byte from the seated player does start the game, which shows that the first
    // request was refused because of who sent it.
    seated.send_bytes(Bytes{0x05});
    process_until([] { return game_started == 1; });
    EXPECT_EQ(game_started, 1);
  }
}

} // namespace

namespace {

// Runs `step` with standard output going to a file; returns what was printed.
std::string captured_stdout(const std::function<void()> &step) {
  // Text buffered earlier has to go to the real output before the switch, or it would end up in
  // the file. The flush after the step is needed for the opposite reason: it moves the captured
  // text into the file before standard output is restored.
  fflush(stdout);
  int saved = dup(STDOUT_FILENO);
  FILE *file = tmpfile();
  dup2(fileno(file), STDOUT_FILENO);
  step();
  fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  std::string text;
  // The copied descriptor shares its position with the file, so after the writing it stands at the
  // end and has to be set back before reading.
  rewind(file);
  // The character is kept in an int so that a 0xFF byte in the output is not taken for EOF.
  for (int c; (c = fgetc(file)) != EOF;)
    text += static_cast<char>(c);
  fclose(file);
  return text;
}

// A dedicated server prints its log on standard output: names and chat lines from the wire must
// not reach an operator's terminal as control sequences.
using NetServerStdout = NetFixture;

TEST_F(NetServerStdout, ADedicatedServerPrintsControlBytesOfNamesAndChatAsQuestionMarks) {
  is_server = true;
  is_dedicated = true;
  log_set_stdout(true);
  server_begin_match();
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  // The server gets one end of a socket pair as slot 0, so the client is in its slot without
  // connecting to the game port. The other end plays the client.
  net_adopt_slot_socket(0, pair[0]);
  RawPeer client;
  client.fd = pair[1];
  client.send_bytes(Bytes{0x01, 0} + field("Ev\x1b[1mil", 21) + Bytes{0x04} + field("\x1b]0;pwned\x07 hi\x7f", 50));
  std::string out = captured_stdout([&] {
    // Two passes for two messages, the name and the chat line. The close follows inside the
    // capture because the departure line prints the name again and has to be cleaned as well.
    for (int i = 0; i < 2; i++)
      server_process();
    client.close_now();
    run_until([] { server_process(); }, [] { return !slot_has_client(0); });
  });
  // Each control byte becomes exactly one question mark: the escapes in the name and the text, the
  // 0x07 and the final 0x7F. Printable bytes such as [1m stay, since without the escape a terminal
  // shows them as plain text.
  EXPECT_EQ(out, "Ev?[1mil: ?]0;pwned? hi?\nEv?[1mil has quit...\n");
}

} // namespace
