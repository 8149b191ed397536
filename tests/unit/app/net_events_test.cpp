// The program's side of the network's events: what each one shows and sounds, and the order in
// which the network reports them.
#include "net_peer.h"

#include "core/message_log.h"
#include "net/client.h"
#include "net/net_reset.h"
#include "net/server.h"

#include <vector>

namespace {

using NetEvents = NetFixture;

TEST_F(NetEvents, EachEventShowsItsLineAndOnlyAChatLineSounds) {
  load_talk_sound();
  struct Row {
    const char *what;
    NetEventKind kind;
    const char *name, *text;
    const char *line; // null: nothing logged
    bool sound;
  };
  const Row rows[] = {
      {"a chat line", NetEventKind::ChatLine, "Ann", "hello there", "Ann: hello there", true},
      {"a departure", NetEventKind::PlayerQuit, "Bob", "", "Bob has quit...", false},
      {"the server gone", NetEventKind::ServerLost, "", "", "Connection to serv0r lost...", false},
      {"the game started", NetEventKind::GameStarted, "", "", nullptr, false},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    log_reset();
    sound_history_reset();
    net_report(r.kind, 1, r.name, r.text);
    EXPECT_EQ(log_text(), r.line ? std::string(r.line) + "\n" : std::string());
    ASSERT_EQ(sound_history_count(), r.sound ? 1 : 0);
    if (r.sound) {
      EXPECT_EQ(sound_history_at(0).number, TALK_SOUND);
    }
  }
}

std::vector<NetEvent> seen;
void remember(const NetEvent &e) { seen.push_back(e); }

TEST_F(NetEvents, TheServerReportsWhatHappensInOrderWithSlotAndName) {
  seen.clear();
  net_set_event_sink(remember);
  is_server = true;
  is_dedicated = true;
  server_begin_match();
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  net_adopt_slot_socket(3, pair[0]);
  RawPeer client;
  client.fd = pair[1];
  client.send_bytes(join_name(0, "Cat") + join_weapons(1, 2, 3, 4, 5) + Bytes{0x05} + Bytes{0x04} + field("hi", 50) +
                    Bytes{0x03});
  run_until([] { server_process(); }, [] { return seen.size() >= 3; });
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].kind, NetEventKind::GameStarted);
  EXPECT_EQ(seen[1].kind, NetEventKind::ChatLine);
  EXPECT_EQ(seen[1].slot, 3);
  EXPECT_STREQ(seen[1].name, "Cat");
  EXPECT_STREQ(seen[1].text, "hi");
  EXPECT_EQ(seen[2].kind, NetEventKind::PlayerQuit);
  EXPECT_STREQ(seen[2].name, "Cat");
  net_reset();
}

} // namespace
