// The client against a raw listening socket on loopback: handshake answers, InputFrame
// framing, the exchange, and a hostile or vanished server.
#include "net_peer.h"
#include "world/view_state.h"

#include "content/level.h"
#include "content/player_profile.h"
#include "core/message_log.h"
#include "core/settings.h"
#include "net/client.h"
#include "net/net_reset.h"
#include "net/protocol.h"

#include <fcntl.h>
#include <sched.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// Plays the server by hand, one raw byte message at a time, and checks what the client makes of
// it. The NetClient fixture connects the client to a listener over loopback; feed() puts bytes on
// the wire and returns once the client has them, and each client_process() call then takes one
// message. Results are read from shared globals (game, settings, view, the log) and from the bytes
// the server end receives. The exchange tests call client_exchange() instead, which loops until a
// frame or Escape. The last two tests use no fixture and set up their own connection.
int lines_equal_to(const std::string &line) {
  int n = 0;
  for (int i = 0; i < log_history_count(); i++)
    n += line == log_history_line(i) ? 1 : 0;
  return n;
}

// The profile is filled before connecting, with a team (4) and weapons (20 to 24) unlike those the
// scripted server hands out, so a test can tell the client's own values from imposed ones.
class NetClient : public NetFixture {
protected:
  void SetUp() override {
    NetFixture::SetUp();
    strcpy(profile.PlayerName, "Zed");
    profile.Team = 4;
    for (int k = 0; k < 5; k++)
      profile.Weapons[k] = static_cast<int8_t>(20 + k);
    ASSERT_TRUE(listener.listen_on_port());
    // This returns before accept is called, on the same thread: the kernel completes a TCP
    // connection for a listening socket and queues it until accepted.
    ASSERT_EQ(client_connect("127.0.0.1"), 0);
    ASSERT_TRUE(listener.accept_into(server));
  }

  // Sends `b` from the server and waits until the client has all of it waiting (in the kernel or
  // already in its read buffer).
  void feed(const Bytes &b) {
    // Counted before sending, so bytes left from an earlier feed are not mistaken for these.
    // Without the wait, client_process() could find half a message, and tests that count their
    // calls would fall out of step.
    int before = unread();
    server.send_bytes(b);
    ASSERT_TRUE(run_until([] {}, [&] { return unread() >= before + static_cast<int>(b.size()); }));
  }
  static int unread() { return queued_bytes(client_socket()) + client_held_bytes(); }

  RawListener listener;
  RawPeer server;
};

TEST_F(NetClient, AnswersTheHandshakeAndStoresWhatTheServerImposes) {
  // Four messages in one burst of 24 + 7 + 22 + 3 = 56 bytes. Each call below takes one, so the
  // state can be checked between them.
  feed(Bytes{0x01, 0, 1} + field("Host", 21) + Bytes{0x04, 0, 1, 2, 3, 4, 5} + Bytes{0x00} + field("Caves", 21) +
       Bytes{0x08, 0, 1});
  client_process();
  EXPECT_EQ(game.worms[0].join_state, JOIN_JOINING);
  EXPECT_STREQ(game.worms[0].name, "Host");
  EXPECT_EQ(game.worms[0].team, 1);
  client_process();
  EXPECT_EQ(game.worms[0].join_state, JOIN_IN_GAME);
  EXPECT_EQ(game.worms[0].weapons[4], 5);
  EXPECT_EQ(server.pending(), Bytes{}) << "nothing is answered before LevelName";
  client_process();
  EXPECT_STREQ(level_name, "Caves");
  EXPECT_EQ(server.take(23), (Bytes{0x01, 4} + field("Zed", 21)));
  client_process();
  EXPECT_EQ(settings.GameType, 0);
  EXPECT_EQ(settings.Teamplay, 1);

  // The server's side of the join: the client's own PlayerInfo, the player count, then YourSlot.
  // The third call reads YourSlot, which triggers the six bytes of weapons; the PlayerWeapons for
  // slot 1 that follows puts the player in the game and gets no answer.
  feed(Bytes{0x01, 1, 4} + field("Zed", 21) + Bytes{0x06, 2} + Bytes{0x07, 1} + Bytes{0x04, 1, 20, 21, 22, 23, 24});
  for (int i = 0; i < 3; i++)
    client_process();
  EXPECT_EQ(game.player_count, 2);
  EXPECT_EQ(view.local_slot, 1);
  EXPECT_EQ(server.take(6), (Bytes{0x00, 20, 21, 22, 23, 24}));
  client_process();
  EXPECT_EQ(game.worms[1].join_state, JOIN_IN_GAME);
  EXPECT_EQ(server.pending(), Bytes{});
}

TEST_F(NetClient, GameSettingsAreReadAsSignedBytes) {
  feed(Bytes{0x08, 0xFF, 0x80});
  client_process();
  EXPECT_EQ(settings.GameType, -1);
  EXPECT_EQ(settings.Teamplay, -128);
}

TEST_F(NetClient, InputFrameLengthFollowsTheLastPlayerCount) {
  // The counts go up and down so that a length kept from the round before would show. After 8, a
  // frame for 0 players is the code alone; read with the old length it would swallow the 0x05
  // behind it.
  for (uint8_t count : {uint8_t{3}, uint8_t{8}, uint8_t{0}, uint8_t{1}}) {
    SCOPED_TRACE(static_cast<int>(count));
    game_started = 0;
    Bytes frame{0x02};
    for (int i = 0; i < count; i++)
      frame.push_back(static_cast<uint8_t>(0x10 + i));
    feed(Bytes{0x06, count} + frame + Bytes{0x05});
    client_process();
    EXPECT_EQ(game.player_count, count);
    client_process();
    EXPECT_EQ(inputs_complete, 1);
    for (int i = 0; i < count; i++)
      EXPECT_EQ(input_table[i], 0x10 + i);
    client_process();
    EXPECT_EQ(game_started, 1) << "the frame took exactly count + 1 bytes";
    // Cleared by hand, as client_process() leaves it set; otherwise the next round's check would
    // pass without a frame.
    inputs_complete = 0;
  }
}

TEST_F(NetClient, APlayerCountOutsideZeroToEightIsIgnored) {
  feed(Bytes{0x06, 3});
  client_process();
  // 9 and 0x7F are too large; 0x80 and 0xFF are negative when read as signed bytes, so an upper
  // limit alone would let them through.
  for (uint8_t bad : {uint8_t{9}, uint8_t{0x7F}, uint8_t{0x80}, uint8_t{0xFF}}) {
    SCOPED_TRACE(static_cast<int>(bad));
    feed(Bytes{0x06, bad});
    client_process();
    EXPECT_EQ(game.player_count, 3);
  }
  // The old count must still set the frame length, not just be displayed: with 3 the frame ends
  // before 0x05, which then starts the game. With 9 the client would wait for more inputs.
  feed(Bytes{0x02, 1, 2, 3, 0x05});
  client_process();
  client_process();
  EXPECT_EQ(game_started, 1);
}

TEST_F(NetClient, SlotBytesOutsideZeroToSevenAreConsumedWithoutEffect) {
  for (uint8_t slot : {uint8_t{8}, uint8_t{0x80}, uint8_t{0xFF}}) {
    struct Row {
      const char *what;
      Bytes message;
    };
    const Row rows[] = {
        {"PlayerInfo", Bytes{0x01, slot, 1} + field("Evil", 21)}, {"PlayerQuit", Bytes{0x03, slot}},
        {"PlayerWeapons", Bytes{0x04, slot, 1, 2, 3, 4, 5}},      {"YourSlot", Bytes{0x07, slot}},
        {"ChatLine", Bytes{0x09, slot} + field("boo", 50)},
    };
    for (const Row &row : rows) {
      SCOPED_TRACE(std::string(row.what) + " slot " + std::to_string(slot));
      // Reset for each row, so the 5 seen afterwards can only come from the message behind this
      // row's bad one. Had the client consumed a wrong number of bytes, it would read that message
      // from the wrong place.
      settings.GameType = 0;
      feed(row.message + Bytes{0x08, 5, 0});
      client_process();
      client_process();
      EXPECT_EQ(settings.GameType, 5) << "the message after it is read next";
      for (const Worm &w : game.worms)
        EXPECT_EQ(w.join_state, JOIN_EMPTY);
      EXPECT_EQ(view.local_slot, 0);
      EXPECT_EQ(log_history_count(), 0);
      EXPECT_EQ(server.pending(0), Bytes{}) << "YourSlot with a bad slot is not answered";
    }
  }
}

TEST_F(NetClient, TextFieldsWithoutATerminatorAreCutAtTheirLastByte) {
  // All 21 bytes are letters, with no zero among them. The last one gives way to the terminator,
  // which leaves 20; the 50-byte chat text below keeps 49 in the same way.
  feed(Bytes{0x01, 2, 0} + Bytes(21, 'B'));
  client_process();
  EXPECT_EQ(std::string(game.worms[2].name), std::string(20, 'B'));

  feed(Bytes{0x00} + Bytes(21, 'L'));
  client_process();
  EXPECT_EQ(std::string(level_name), std::string(20, 'L'));
  EXPECT_EQ(server.take(23).size(), 23u) << "JoinName still answers";

  load_talk_sound();
  // Empties the log so the whole text can be compared. The prefix of the chat line is the
  // shortened name stored for slot 2 above.
  log_reset();
  feed(Bytes{0x09, 2} + Bytes(50, 'x'));
  client_process();
  EXPECT_EQ(log_text(), std::string(20, 'B') + ": " + std::string(49, 'x') + "\n");
  ASSERT_EQ(sound_history_count(), 1) << "a chat line comes with the talk sound";
  EXPECT_EQ(sound_history_at(0).number, TALK_SOUND);
}

TEST_F(NetClient, AHostileLevelNameIsOnlyStored) {
  // The name is kept as it came, path characters included. Turning it down is the job of
  // level_name_is_safe(), not of the receiving code.
  feed(Bytes{0x00} + field("../../etc", 21));
  client_process();
  EXPECT_STREQ(level_name, "../../etc");
  EXPECT_FALSE(level_name_is_safe(level_name)) << "the level loader refuses it";
}

TEST_F(NetClient, PlayerQuitRemovesThePlayerAndLogsItsName) {
  feed(Bytes{0x01, 3, 0} + field("Ann", 21) + Bytes{0x03, 3});
  client_process();
  client_process();
  EXPECT_EQ(game.worms[3].join_state, JOIN_EMPTY);
  EXPECT_EQ(log_text(), "Ann has quit...\n");
}

TEST_F(NetClient, TheExchangeSendsTheNextInputAndAppliesTheFrame) {
  // The count has to be handled first: it makes the coming frame three bytes long, the code and
  // two inputs.
  feed(Bytes{0x06, 2});
  client_process();
  test_local_byte() = INPUT_JUMP;
  feed(Bytes{0x02, INPUT_FIRE, INPUT_LEFT | INPUT_DOWN});
  {
    // Presses Escape after 5 s, so a client that misses the frame fails the test rather than
    // hanging it. If it has not fired, the frame ended the wait.
    EscapeWatchdog watchdog(5000);
    client_exchange(test_hooks());
    EXPECT_FALSE(watchdog.fired());
  }
  EXPECT_EQ(server.take(2), (Bytes{0x02, INPUT_JUMP}));
  EXPECT_EQ(inputs_complete, 0);
  // Slot 0 shows the server's FIRE and not the local JUMP: the local byte goes out to the server,
  // and the table is filled from the frame.
  EXPECT_TRUE(input_table[0] & INPUT_FIRE);
  EXPECT_FALSE(input_table[0] & INPUT_JUMP);
  EXPECT_TRUE(input_table[1] & INPUT_LEFT);
  EXPECT_TRUE(input_table[1] & INPUT_DOWN);
}

TEST_F(NetClient, EscapeEndsTheWaitAtOnceWithTheOldTable) {
  feed(Bytes{0x06, 2});
  client_process();
  // A mark in the old table. No frame is fed, so it must survive the exchange that Escape ends.
  input_table[1] = INPUT_RIGHT;
  give_up_flag() = true;
  client_exchange(test_hooks());
  EXPECT_TRUE(input_table[1] & INPUT_RIGHT);
  EXPECT_EQ(server.take(2), (Bytes{0x02, 0x00})) << "the next input still goes out";
}

TEST_F(NetClient, OtherMessagesAreHandledWhileWaitingForTheFrame) {
  // The single client_process() call takes the count and leaves Ann's PlayerInfo unread. The
  // exchange must therefore handle her name, then the chat line that needs it, before it reaches
  // the frame.
  feed(Bytes{0x06, 1} + Bytes{0x01, 0, 0} + field("Ann", 21));
  client_process();
  feed(Bytes{0x09, 0} + field("hi", 50) + Bytes{0x02, 0x04});
  EscapeWatchdog watchdog(5000);
  client_exchange(test_hooks());
  EXPECT_FALSE(watchdog.fired());
  EXPECT_NE(log_text().find("Ann: hi"), std::string::npos);
  EXPECT_TRUE(input_table[0] & INPUT_CHANGE);
}

TEST_F(NetClient, SendersPutExactlyTheirBytesOnTheWire) {
  // The four sends are compared as one stream, which also checks their order and that nothing
  // comes between them.
  client_send_start_request();
  client_send_quit();
  client_send_input(0xFF);
  client_send_say("hello");
  EXPECT_EQ(server.take(5 + 51), (Bytes{0x05, 0x03, 0x02, 0x7F, 0x04} + field("hello", 50)))
      << "bit 7 of an input byte is never sent";
}

TEST_F(NetClient, AClosedConnectionIsReportedOnceAndTheWaitGoesOnUntilEscape) {
  server.close_now();
  // Repeated calls, and the send after the exchange, give the client many chances to notice the
  // loss again; the log must still hold one line.
  for (int i = 0; i < 10; i++)
    client_process();
  EXPECT_TRUE(client_server_lost());
  {
    EscapeWatchdog watchdog(200);
    client_exchange(test_hooks());
    EXPECT_TRUE(watchdog.fired()) << "only Escape leaves";
  }
  client_send_quit();
  EXPECT_EQ(lines_equal_to("Connection to serv0r lost..."), 1);
}

TEST_F(NetClient, AnUnknownCodeDropsTheConnection) {
  // 10 is the first value above the codes 0 to 9 used in these tests; 0xFE and 0xFF are negative
  // as signed bytes.
  for (uint8_t code : {uint8_t{10}, uint8_t{0x7F}, uint8_t{0xFE}, uint8_t{0xFF}}) {
    SCOPED_TRACE(static_cast<int>(code));
    // The first round uses the fixture's connection. Each round ends by closing it, so later ones
    // reset the client, which had given up, and the log, so that the count of one holds per round.
    if (server.fd < 0) {
      client_reset();
      log_reset();
      ASSERT_EQ(client_connect("127.0.0.1"), 0);
      ASSERT_TRUE(listener.accept_into(server));
    }
    feed(Bytes{code, 0, 0});
    client_process();
    client_process();
    EXPECT_TRUE(client_server_lost());
    EXPECT_TRUE(server.sees_close());
    EXPECT_EQ(lines_equal_to("Connection to serv0r lost..."), 1);
    server.close_now();
  }
}

TEST_F(NetClient, ConnectingWithNothingListeningFails) {
  client_disconnect();
  close(listener.fd);
  // The descriptor is closed, and its number may be reused by the system, so the listener must not
  // keep it.
  listener.fd = -1;
  EXPECT_EQ(client_connect("127.0.0.1"), -1);
}

// Connecting waits without blocking, within a bound of its own; the connection made blocks again,
// so that a send waits for room (up to SEND_TIMEOUT_MS) instead of failing at once.
TEST_F(NetClient, AMadeConnectionBlocksAgain) {
  // Checked first because fcntl() on a bad descriptor returns -1, which has the O_NONBLOCK bit set
  // and would look like a non-blocking socket.
  ASSERT_GE(client_socket(), 0);
  EXPECT_EQ(fcntl(client_socket(), F_GETFL) & O_NONBLOCK, 0);
}

// An address that never answers: in a network of the test's own (one thread's), with a route for
// TEST-NET-2 into the loopback, where a SYN is dropped unanswered. The connect gives up after its
// bound, as timed out, which the game says as "no answer from that address".
TEST(NetClientConnect, AnAddressThatNeverAnswersFailsAfterTheBoundAsTimedOut) {
  net_reset();
  constexpr int BOUND_MS = 300;
  net_use_connect_timeout_ms(BOUND_MS);
  bool made = false;
  int result = 0, error = 0;
  int64_t took_ms = 0;
  // unshare() moves just the calling thread into the new network, so the rest of the test program
  // keeps its own. The command run by system() inherits it, and loopback needs bringing up because
  // it starts down there.
  std::thread own_network([&] {
    if (unshare(CLONE_NEWNET) != 0 ||
        system("/usr/sbin/ip link set lo up && /usr/sbin/ip route add 198.51.100.0/24 dev lo") != 0)
      return;
    made = true;
    auto began = std::chrono::steady_clock::now();
    result = client_connect("198.51.100.2");
    error = net_failure_errno();
    took_ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
  });
  // The lambda writes to this function's locals; joining before they are read makes that sound
  // without a lock.
  own_network.join();
  net_reset();
  if (!made)
    GTEST_SKIP() << "needs a network namespace of its own (root and ip)";
  EXPECT_EQ(result, -1);
  EXPECT_EQ(error, ETIMEDOUT) << strerror(error);
  EXPECT_GE(took_ms, BOUND_MS) << "not before the bound";
  EXPECT_LT(took_ms, 10 * BOUND_MS) << "the bound, not the system's retries";
  EXPECT_FALSE(client_connected());
}

// A client whose server stops reading: its sends fail after the time-out and it gives up on the
// server instead of blocking every frame.
TEST(NetClientSend, AServerThatNeverReadsIsTreatedAsGone) {
  log_reset();
  client_reset();
  net_events_start();
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  // Small buffers fill after few sends, so the test soon reaches the send that has to wait.
  int small = 1024;
  setsockopt(pair[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  setsockopt(pair[1], SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  net_adopt_client_socket(pair[0]);
  long long before = test_now_ms();
  // The limit on the loop ends the test even if the loss is never noticed; normally the first send
  // to time out stops it.
  for (int i = 0; i < 100000 && !client_server_lost(); i++)
    client_send_say("filling the line");
  long long took = test_now_ms() - before;
  EXPECT_TRUE(client_server_lost());
  // Sends that find room take almost no time, so the total is close to one time-out.
  EXPECT_GE(took, SEND_TIMEOUT_MS - 100);
  EXPECT_LT(took, SEND_TIMEOUT_MS + 2000);
  before = test_now_ms();
  client_send_input(0);
  EXPECT_LT(test_now_ms() - before, 100) << "no further waiting once the server is gone";
  EXPECT_EQ(lines_equal_to("Connection to serv0r lost..."), 1);
  // The test closes just its own end; the other was handed to the client by
  // net_adopt_client_socket().
  close(pair[1]);
  net_reset();
  log_reset();
}

} // namespace
