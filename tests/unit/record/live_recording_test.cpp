// A recording taken as it arrives: in pieces of any size it reads as the whole text does; the
// stream's own lines end the header, the match or the watch; what is malformed stops it.
#include "record/live_recording.h"

#include "core/watch_stream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string HEADER = "level Pit\nplayer 0 Ann 0 1 2 3 4 5\nplayer 2 Bob 1 5 4 3 2 1\nbot 2 1\nplayers 3\n"
                           "local 0\ngame 0 1\n";
const std::string PLAY = "exchange 01 00 02\nexchange 03 00 02\nquit 2\nexchange 00 00 7f\nquit 0\n";

// Feeds `text` in pieces of `piece` bytes.
int feed_in_pieces(LiveRecording &l, const std::string &text, size_t piece, char *error) {
  // The last piece may be shorter, hence the min. A piece of 0 would never advance. The first
  // refused piece ends the feeding and leaves its reason in error.
  for (size_t at = 0; at < text.size(); at += piece)
    if (live_recording_feed(l, text.data() + at, std::min(piece, text.size() - at), error) != 0)
      return 1;
  return 0;
}

TEST(LiveRecording, InPiecesOfAnySizeItReadsAsTheWholeText) {
  Recording whole;
  char error[RECORDING_ERROR_BYTES];
  // The reference is parsed without WATCH_HEADER_END, which belongs to the stream and not to a
  // recording's text.
  ASSERT_EQ(parse_recording((HEADER + PLAY).data(), (HEADER + PLAY).size(), whole, error), 0) << error;
  const std::string stream = HEADER + WATCH_HEADER_END + PLAY;
  // One byte at a time cuts every line, the header's end line included; larger pieces can finish
  // one line and begin the next; the last size brings everything in one call.
  for (size_t piece : {size_t{1}, size_t{2}, size_t{7}, size_t{40}, stream.size()}) {
    SCOPED_TRACE(piece);
    LiveRecording l;
    ASSERT_EQ(feed_in_pieces(l, stream, piece, error), 0) << error;
    ASSERT_TRUE(l.header_complete);
    // Both seated players, 0 and 2, have quit by now, but that does not end the match: no end line
    // came.
    EXPECT_FALSE(l.ended);
    const Recording &r = l.recording;
    EXPECT_STREQ(r.level, "Pit");
    EXPECT_EQ(r.player_count, 3);
    EXPECT_EQ(r.players[2].bot_skill, 1);
    EXPECT_TRUE(r.has_game);
    EXPECT_EQ(r.inputs, whole.inputs);
    ASSERT_EQ(r.quits.size(), whole.quits.size());
    for (size_t i = 0; i < r.quits.size(); i++) {
      EXPECT_EQ(r.quits[i].exchange, whole.quits[i].exchange) << i;
      EXPECT_EQ(r.quits[i].slot, whole.quits[i].slot) << i;
    }
  }
}

TEST(LiveRecording, TheHeaderIsCompleteOnlyAtItsEndLineAndAMatchEndsAtTheEndLine) {
  LiveRecording l;
  char error[RECORDING_ERROR_BYTES];
  std::string text = HEADER;
  ASSERT_EQ(live_recording_feed(l, text.data(), text.size(), error), 0) << error;
  EXPECT_FALSE(l.header_complete) << "the header may still grow";
  text = std::string(WATCH_HEADER_END) + "exchange 01 02 03\n" + WATCH_END + "exchange 00 00 00\n";
  ASSERT_EQ(live_recording_feed(l, text.data(), text.size(), error), 0) << error;
  EXPECT_TRUE(l.header_complete);
  EXPECT_TRUE(l.ended);
  EXPECT_EQ(recording_exchange_count(l.recording), 1) << "nothing after the end counts";
}

TEST(LiveRecording, ARefusalBeforeTheHeaderEndsTheWatch) {
  LiveRecording l;
  char error[RECORDING_ERROR_BYTES];
  std::string text = std::string(WATCH_FULL) + HEADER;
  // A refusal is an outcome and not an error: the feed still returns 0 and the caller learns of it
  // from refused.
  ASSERT_EQ(live_recording_feed(l, text.data(), text.size(), error), 0);
  EXPECT_TRUE(l.refused);
  EXPECT_FALSE(l.header_complete);
}

TEST(LiveRecording, WhatIsNoRecordingStopsItWithTheReason) {
  struct Row {
    const char *what;
    std::string stream;
    // The reason's beginning, since the message may go on with details that the row does not pin
    // down.
    const char *reason_starts;
  } rows[] = {
      {"a header without its level", "player 0 Ann 0 1 2 3 4 5\nlocal 0\n" + std::string(WATCH_HEADER_END),
       "no level line"},
      {"an exchange of the wrong count", HEADER + WATCH_HEADER_END + "exchange 01 02\n",
       "line 8: exchange has 2 bytes"},
      {"a quit beyond the players", HEADER + WATCH_HEADER_END + "quit 5\n", "line 8: quit needs a slot"},
      {"an endless line", HEADER + WATCH_HEADER_END + std::string(300, 'x'), "a line longer than 256 bytes"},
      {"a header of many lines",
       [] {
         std::string s;
         // 400 lines of 32 bytes make 12800, well past 4096, while each line stays far below 256,
         // so it is the header's bound that stops it and not the line's.
         for (int i = 0; i < 400; i++)
           s += "# a comment line of some length\n";
         return s;
       }(),
       "a header longer than 4096 bytes"},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    LiveRecording l;
    char error[RECORDING_ERROR_BYTES];
    EXPECT_EQ(live_recording_feed(l, r.stream.data(), r.stream.size(), error), 1);
    // Searching backwards from position 0 can match only there, so this is a test for a prefix.
    EXPECT_EQ(std::string(error).rfind(r.reason_starts, 0), 0u) << error;
  }
}

TEST(LiveRecording, AMatchLongerThanItsBoundStopsItAndKeepsWhatCameBefore) {
  LiveRecording l;
  // Lowered from its default so that four lines reach it. The third exchange fills the bound and
  // is still taken; the fourth is refused and must not be stored.
  l.max_exchanges = 3;
  char error[RECORDING_ERROR_BYTES];
  std::string start = HEADER + WATCH_HEADER_END + "exchange 01 00 02\nexchange 03 00 02\n";
  ASSERT_EQ(live_recording_feed(l, start.data(), start.size(), error), 0) << error;
  std::string third = "exchange 00 00 7f\n";
  ASSERT_EQ(live_recording_feed(l, third.data(), third.size(), error), 0) << error;
  EXPECT_EQ(recording_exchange_count(l.recording), 3);
  std::string fourth = "exchange 00 00 00\n";
  EXPECT_EQ(live_recording_feed(l, fourth.data(), fourth.size(), error), 1);
  EXPECT_STREQ(error, "a match longer than 3 exchanges");
  EXPECT_EQ(recording_exchange_count(l.recording), 3);
}

} // namespace
