// The recording format's summary that the launcher's watch list shares with the game, and the
// committed recording both readers are tested on, which the game's writer must still make.
#include "record/recording.h"
#include "record/recording_summary.h"

#include "fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const char *const FIXTURE = GRUBO_SOURCE_DIR "/tests/fixtures/recordings/three-seats.rec";

// The match the fixture holds: three seats (one a computer player that leaves), forty exchanges,
// and texts that must be escaped to stay one word.
Recording fixture_match() {
  // Value-initialized, so the seats not set below stay empty and has no leftover bytes for the
  // writer to pick up.
  Recording r{};
  snprintf(r.level, sizeof r.level, "My Cave");
  // The '#' would start a comment and the blank in "Big Bob" would split the name, so these two
  // test the writer's escapes, %23 and %20.
  r.players[0] = RecordedPlayer{true, "Ann#1", 0, {1, 2, 3, 4, 5}};
  r.players[1] = RecordedPlayer{true, "Cy", 3, {0, -1, 20, 30, 127}, 1};
  r.players[2] = RecordedPlayer{true, "Big Bob", 1, {6, 7, 8, 9, 10}};
  r.player_count = 3;
  r.local_slot = 0;
  r.has_game = true;
  r.game_type = 0;
  r.teamplay = 1;
  snprintf(r.date, sizeof r.date, "2026-12-15 21:00:00");
  snprintf(r.version, sizeof r.version, "alpha 60");
  r.has_content = true;
  r.content = ContentFingerprint{0x1a2b3c4d, 0x01020304, 0xa0b0c0d0, 0xfedcba98};
  // One byte per slot, exchange after exchange: 120 in all. Exchange 0 gives 0, 3, 6; the last
  // byte is 39 * 7 + 2 * 3 = 279, which the mask cuts to 23. Slot 1 keeps its byte after it has
  // quit, because the width of an exchange is player_count throughout.
  for (int e = 0; e < 40; e++)
    for (int slot = 0; slot < 3; slot++)
      r.inputs.push_back(static_cast<uint8_t>((e * 7 + slot * 3) & 0x7f));
  // Slot 1 leaves at exchange 30 of 0 to 39, so the quit line falls inside the play and ten
  // exchanges follow it.
  r.quits = {RecordedQuit{30, 1}};
  return r;
}

// Read as binary so that line ends are compared as they are stored. A file that cannot be opened
// gives an empty text, which shows up as a failed comparison.
std::string file_text(const char *path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string written(const Recording &r) {
  char *buffer = nullptr;
  size_t size = 0;
  FILE *f = open_memstream(&buffer, &size);
  write_recording(f, r);
  // Closing comes before the string is built, because open_memstream sets buffer and size only on
  // a flush or close. The buffer then belongs to the caller and has to be freed.
  fclose(f);
  std::string s(buffer, size);
  free(buffer);
  return s;
}

// Feeds the lines one by one without their newline; a carriage return stays on and is left to the
// reader. A last line without a newline is still fed, and a closing newline adds no empty line:
// "a\nb" and "a\nb\n" both give two lines.
RecordingSummary summary_of(const std::string &text) {
  RecordingSummary s;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos)
      end = text.size();
    recording_summary_line(s, text.data() + at, end - at);
    at = end + 1;
  }
  return s;
}

TEST(RecordingFixture, TheGamesWriterStillMakesTheCommittedRecording) {
  std::string now = written(fixture_match());
  std::string committed = file_text(FIXTURE);
  if (now != committed) {
    // The writer's bytes, for a reviewer to compare and, if the change is meant, to commit.
    std::ofstream("three-seats-now.rec", std::ios::binary) << now;
  }
  EXPECT_EQ(now, committed) << "the writer's output is in three-seats-now.rec in the test's folder";
}

TEST(RecordingFixture, TheGamesReaderReadsItBack) {
  std::string text = file_text(FIXTURE);
  // The expected side comes from fixture_match and not from the file, so a reader and a writer
  // that are wrong in the same way are still caught by the values.
  Recording r, expected = fixture_match();
  char error[RECORDING_ERROR_BYTES];
  ASSERT_EQ(parse_recording(text.data(), text.size(), r, error), 0) << error;
  EXPECT_STREQ(r.level, expected.level);
  for (int slot = 0; slot < 3; slot++)
    EXPECT_STREQ(r.players[slot].name, expected.players[slot].name);
  EXPECT_EQ(r.player_count, 3);
  EXPECT_EQ(r.inputs, expected.inputs);
  ASSERT_EQ(r.quits.size(), 1u);
  EXPECT_EQ(r.quits[0].exchange, 30);
  EXPECT_EQ(r.players[1].bot_skill, 1);
  EXPECT_STREQ(r.date, "2026-12-15 21:00:00");
  EXPECT_TRUE(r.content == expected.content);
}

TEST(RecordingFixture, TheSummaryReadsLevelPlayersDateAndExchanges) {
  RecordingSummary s = summary_of(file_text(FIXTURE));
  ASSERT_TRUE(recording_summary_complete(s));
  EXPECT_STREQ(s.level, "My Cave");
  EXPECT_TRUE(s.seated[0] && s.seated[1] && s.seated[2]);
  EXPECT_FALSE(s.seated[3]);
  EXPECT_STREQ(s.names[0], "Ann#1");
  EXPECT_STREQ(s.names[1], "Cy");
  EXPECT_STREQ(s.names[2], "Big Bob");
  EXPECT_STREQ(s.date, "2026-12-15 21:00:00");
  EXPECT_EQ(s.exchanges, 40);
  EXPECT_EQ(recording_frames(s.exchanges), 81) << "frame 0, then two frames per exchange";
}

TEST(RecordingSummary, LinesAreReadAsTheGameSplitsThem) {
  // The expected columns use "" for what must stay unread. Complete asks for a level and a seated
  // player, not for exchanges or a date: the row with a comment for an exchange has 0 and is
  // complete.
  struct Row {
    const char *what, *text, *level, *name0, *date;
    int exchanges;
    bool complete;
  };
  // Kept in a variable of its own because its row holds just the c_str() pointer, which must stay
  // valid through the loop. The comment line is two characters over the limit; the exchange after
  // it is not counted, and the summary is incomplete although level and player were already read.
  const std::string long_line =
      "level Pit\nplayer 0 Ann 0 1 2 3 4 5\n# " + std::string(RECORDING_LINE_CHARS, 'x') + "\nexchange 00\n";
  // The underscore row shows the two fields differ: in a player's name it becomes a blank, in a
  // level's name it stays.
  const Row rows[] = {
      {"comments, tabs and carriage returns", "level\tPit # small\r\nplayer 0 Ann 0 1 2 3 4 5\r\nexchange 00\r\n",
       "Pit", "Ann", "", 1, true},
      {"a comment line is no exchange", "level Pit\nplayer 0 Ann 0 1 2 3 4 5\n# exchange 00\n", "Pit", "Ann", "", 0,
       true},
      {"no player", "level Pit\nexchange 00\n", "Pit", "", "", 1, false},
      {"no level", "player 0 Ann 0 1 2 3 4 5\n", "", "Ann", "", 0, false},
      {"a level of two words is none", "level My Cave\nplayer 0 Ann 0 1 2 3 4 5\n", "", "Ann", "", 0, false},
      {"escaped texts read back", "level My%20Cave\nplayer 0 Ann%231 0 1 2 3 4 5\n", "My Cave", "Ann#1", "", 0, true},
      {"an older name's underscore is a blank", "level A_B\nplayer 0 Big_Bob 0 1 2 3 4 5\n", "A_B", "Big Bob", "", 0,
       true},
      {"a line longer than a recording's stops the reading", long_line.c_str(), "Pit", "Ann", "", 0, false},
      {"a slot out of range seats nobody", "level Pit\nplayer 8 Ann 0 1 2 3 4 5\n", "Pit", "", "", 0, false},
      {"the date's words joined by one blank", "date   2026-01-02\t 03:04:05\n", "", "", "2026-01-02 03:04:05", 0,
       false},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    RecordingSummary s = summary_of(r.text);
    EXPECT_STREQ(s.level, r.level);
    EXPECT_STREQ(s.names[0], r.name0);
    EXPECT_STREQ(s.date, r.date);
    EXPECT_EQ(s.exchanges, r.exchanges);
    EXPECT_EQ(recording_summary_complete(s), r.complete);
  }
}

TEST(RecordingSummary, FileNamesCarryTheDateInTheGamesShape) {
  struct Row {
    const char *name;
    bool recording;
    const char *date; // "" when the name has no date
  };
  // Date and file name are judged apart: a missing level or a wrong extension makes the name no
  // recording, yet its date is still read. A wrong separator, a letter among the digits or a name
  // cut short gives no date either.
  const Row rows[] = {
      {"2026-12-15_23-40-12_Pit.rec", true, "2026-12-15 23:40:12"},
      {"2026-12-15_23-40-12_.rec", false, "2026-12-15 23:40:12"},
      {"2026-12-15_23-40-12_Pit.txt", false, "2026-12-15 23:40:12"},
      {"2026-12-15-23-40-12_Pit.rec", false, ""},
      {"2026-1a-15_23-40-12_Pit.rec", false, ""},
      {"best game.rec", false, ""},
      {"2026-12-15_23-40", false, ""},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(is_recording_file_name(r.name), r.recording);
    // Not initialized on purpose of the check below: even when the function returns false it must
    // have written an empty string here.
    char date[RECORDING_DATE_BYTES];
    EXPECT_EQ(recording_file_date(r.name, strlen(r.name), date), r.date[0] != 0);
    EXPECT_STREQ(date, r.date);
  }
}

} // namespace
