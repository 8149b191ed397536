// The server's watchers, each on one end of a socket pair: who is sent what and when, the
// refusal beyond MaxWatchers, and the three ways a watcher is dropped without ever making the
// server wait.
#include "net/watchers.h"

#include "core/settings.h"
#include "fixtures.h"
#include "net/net_io.h"
#include "world/game_state.h"

#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Drives the watcher module by hand: a test joins watchers over socket pairs, appends match text,
// calls watchers_service to move it along, then reads each peer's end and compares the bytes. The
// clock and the event sink are replaced, so time passes only when a test changes now_ms, and the
// watcher messages collect in `said`. Both are globals shared by the tests, and SetUp resets them
// before it calls watchers_begin_match.
int64_t now_ms;
int64_t fake_clock() { return now_ms; }
std::vector<std::string> said;
// Other kinds of event are ignored, so they can't shift the indexes that tests use into `said`.
void keep_event(const NetEvent &e) {
  if (e.kind == NetEventKind::Watchers)
    said.push_back(e.text);
}

class Watching : public ScratchDir {
protected:
  std::vector<int> peers; // the watchers' own ends

  void SetUp() override {
    ScratchDir::SetUp();
    now_ms = 1000;
    said.clear();
    net_use_clock(fake_clock);
    net_set_event_sink(keep_event);
    watchers_begin_match();
  }
  void TearDown() override {
    for (int fd : peers)
      close(fd);
    ScratchDir::TearDown();
  }
  // A watcher joins from `who`: the index of its end in `peers`.
  int join(const char *who = "10.0.0.7") {
    int pair[2];
    // SOCK_NONBLOCK applies to both ends, so take() gets -1 once nothing is waiting instead of
    // hanging the test.
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, pair), 0);
    peers.push_back(pair[1]);
    watchers_admit(pair[0], who);
    return static_cast<int>(peers.size()) - 1;
  }
  // Everything waiting for watcher `i`; "<closed>" appended once its connection has ended.
  std::string take(int i) {
    std::string got;
    char buffer[65536];
    for (;;) {
      ssize_t n = read(peers[static_cast<size_t>(i)], buffer, sizeof buffer);
      if (n > 0) {
        got.append(buffer, static_cast<size_t>(n));
        continue;
      }
      // Zero means end of stream. A -1, normally an empty socket, ends the loop without the mark,
      // which is how a live connection is told from a closed one.
      if (n == 0)
        got += "<closed>";
      return got;
    }
  }
  void append(const std::string &text, int32_t release_frame = 0) {
    watchers_append(text.data(), static_cast<int>(text.size()), release_frame);
  }
};

TEST_F(Watching, AWatcherFromTheLobbyGetsTheWholeMatchAndALateOneTheMatchSoFarFirst) {
  int early = join("10.0.0.1");
  watchers_service();
  EXPECT_EQ(take(early), "") << "nothing before the match starts";
  append(std::string("level Pit\nlocal 0\n") + WATCH_HEADER_END);
  append("exchange 00\n");
  watchers_service();
  int late = join("10.0.0.2");
  append("exchange 01\n");
  watchers_service();
  const std::string whole = std::string("level Pit\nlocal 0\n") + WATCH_HEADER_END + "exchange 00\nexchange 01\n";
  EXPECT_EQ(take(early), whole);
  EXPECT_EQ(take(late), whole);
  watchers_end_match();
  // The takes above already consumed the match text, so only the end marker and the close remain.
  EXPECT_EQ(take(early), std::string(WATCH_END) + "<closed>");
  EXPECT_EQ(take(late), std::string(WATCH_END) + "<closed>");
  EXPECT_EQ(said, (std::vector<std::string>{"Watcher 1 joined from 10.0.0.1", "Watcher 2 joined from 10.0.0.2"}));
  EXPECT_EQ(watchers_count(), 0);
}

TEST_F(Watching, WhatIsHeldBackGoesOutOnlyOnceItsFrameComes) {
  int v = join();
  game.frame_counter = 100;
  append("header\n");
  // The last argument is the frame that lets the text out: at 299 this line is still held, at 301
  // it goes while the one marked 302 stays.
  append("exchange 01\n", 300);
  append("exchange 02\n", 302);
  watchers_service();
  EXPECT_EQ(take(v), "header\n");
  game.frame_counter = 299;
  watchers_service();
  EXPECT_EQ(take(v), "");
  game.frame_counter = 301;
  watchers_service();
  EXPECT_EQ(take(v), "exchange 01\n");
  // The end of the match lets everything out.
  watchers_end_match();
  EXPECT_EQ(take(v), std::string("exchange 02\n") + WATCH_END + "<closed>");
}

TEST_F(Watching, OneBeyondMaxWatchersIsToldAndClosed) {
  settings.MaxWatchers = 2;
  int a = join(), b = join(), c = join("10.0.0.9");
  append("header\n");
  watchers_service();
  EXPECT_EQ(take(c), std::string(WATCH_FULL) + "<closed>");
  EXPECT_EQ(take(a), "header\n");
  EXPECT_EQ(take(b), "header\n");
  EXPECT_EQ(watchers_count(), 2);
  EXPECT_EQ(said.back(), "Watcher 3 from 10.0.0.9 refused: full");
  // Lowering the limit leaves the two already admitted in place; it bears only on new joins.
  settings.MaxWatchers = 0;
  join();
  EXPECT_EQ(watchers_count(), 2) << "0 takes nobody new";
}

TEST_F(Watching, OneThatTalksOrLeavesIsGone) {
  int talker = join(), leaver = join(), stayer = join();
  append("header\n");
  watchers_service();
  ASSERT_EQ(write(peers[static_cast<size_t>(talker)], "hi", 2), 2);
  close(peers[static_cast<size_t>(leaver)]);
  // TearDown closes what is in `peers`; -1 keeps it from closing this number a second time, when
  // it might belong to another file.
  peers[static_cast<size_t>(leaver)] = -1;
  watchers_service();
  EXPECT_EQ(watchers_count(), 1);
  EXPECT_EQ(take(talker), "header\n<closed>");
  EXPECT_EQ(take(stayer), "header\n");
  // Three joins and two departures. The leaver's message is expected before the talker's, although
  // the talker joined first.
  EXPECT_EQ(said.size(), 5u);
  EXPECT_EQ(said[3], "Watcher 2 left");
  EXPECT_EQ(said[4], "Watcher 1 dropped: it sent data");
}

// A line of 20 players' worth of bytes, as a long match's exchanges add up.
std::string lines(int bytes) {
  std::string s;
  // Whole lines only, so the result can run over: a line is 33 bytes, and lines(200) gives seven
  // of them, 231 bytes.
  while (static_cast<int>(s.size()) < bytes)
    s += "exchange 00 11 22 33 44 55 66 77\n";
  return s;
}

TEST_F(Watching, OneThatStopsReadingIsDroppedWhenItsConnectionTakesNothingForAWhile) {
  int stopped = join(), reader = join();
  append("header\n");
  watchers_service();
  EXPECT_EQ(take(stopped), "header\n");
  take(reader);
  watchers_service();
  // From here on it reads nothing, while a match's lines keep coming, a few a tick.
  const int64_t stopped_at = now_ms;
  while (watchers_count() == 2 && now_ms < stopped_at + 10000) {
    append(lines(200));
    watchers_service();
    // The reader is drained each round, so only the stopped one can be the watcher that goes.
    take(reader);
    now_ms += 100;
  }
  EXPECT_EQ(watchers_count(), 1);
  EXPECT_GE(now_ms - stopped_at, WATCHER_STALL_MS);
  // now_ms moves another 100 after the round that drops the watcher, and the slack of 200 leaves
  // room for that step.
  EXPECT_LE(now_ms - stopped_at, WATCHER_STALL_MS + 200);
  EXPECT_EQ(said.back(), "Watcher 1 dropped: it stopped reading");
  std::string got = take(stopped);
  EXPECT_EQ(got.substr(got.size() - 8), "<closed>");
}

TEST_F(Watching, OneThatFallsTooFarBehindIsDroppedAtOnce) {
  int behind = join(), reader = join();
  append("header\n");
  watchers_service();
  take(reader);
  // Faster than its connection takes: its kernel buffer fills, then its allowance, within a tick
  // of the clock.
  size_t sent = 0;
  // now_ms stands still in this loop, so no stall time can build up. Sixteen rounds offer at most
  // 16 * 16401 = 262416 bytes.
  for (int i = 0; i < 16 && watchers_count() == 2; i++) {
    std::string more = lines(16384);
    sent += more.size();
    append(more);
    watchers_service();
    take(reader);
  }
  EXPECT_EQ(watchers_count(), 1);
  EXPECT_EQ(said.back(), "Watcher 1 dropped: it fell behind");
  EXPECT_GT(sent, static_cast<size_t>(WATCHER_BEHIND_BYTES)) << "more than its allowance went out";
  EXPECT_LT(sent, static_cast<size_t>(WATCHER_BEHIND_BYTES + 2 * WATCHER_SOCKET_BYTES + 16384))
      << "and not much more than its connection could hold on top";
  std::string got = take(behind);
  EXPECT_EQ(got.substr(got.size() - 8), "<closed>");
}

TEST_F(Watching, ALateWatcherTakesALongMatchSoFarAtItsOwnPace) {
  append("header\n");
  const std::string so_far = "header\n" + lines(1 << 20);
  // Skips the seven bytes of "header\n", which were appended above.
  append(so_far.substr(7));
  int late = join();
  std::string got;
  for (int i = 0; i < 400 && got.size() < so_far.size(); i++) {
    watchers_service();
    got += take(late);
    append("exchange 00 00\n");
    now_ms += 25;
  }
  EXPECT_EQ(watchers_count(), 1) << said.back();
  // Exchanges keep being appended while it catches up, so `got` may run past so_far and only its
  // beginning is compared.
  EXPECT_EQ(got.substr(0, so_far.size()), so_far);
}

} // namespace
