// Recordings read and written, and the world dump's lines.
#include "record/digest_log.h"
#include "record/recording.h"
#include "record/world_dump.h"

#include "fixtures.h"
#include "world/game_state.h"
#include "world/sound_requests.h"
#include "world/state_fields.h"

#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Returns what parse_recording returned, 0 when the text reads and 1 when it is refused. The
// buffer e is not initialised, yet it is copied to error either way, so the tests count on the
// parser leaving a terminated string in it even on success.
int parse(const std::string &text, Recording &r, std::string &error) {
  char e[RECORDING_ERROR_BYTES];
  int result = parse_recording(text.data(), text.size(), r, e);
  error = e;
  return result;
}

// Whatever a writer puts into a FILE, as a string.
template <typename F> std::string written(F write) {
  // open_memstream allocates the buffer and sets both variables, but they are only dependable
  // after a flush or a close. That is why the stream is closed before the string is built. The
  // buffer then belongs to the caller, and the string keeps its own copy after the free.
  char *buffer = nullptr;
  size_t size = 0;
  FILE *f = open_memstream(&buffer, &size);
  write(f);
  fclose(f);
  std::string s(buffer, size);
  free(buffer);
  return s;
}

const std::string header = "level Default\nplayer 0 Ann 0 1 2 3 4 5\nlocal 0\n";

TEST(Recording, MalformedRecordingsAreRefusedWithTheLineAndTheReason) {
  // One refused text and the exact message it must give. The text is a std::string because many
  // cases are built by appending to header or by repeating a character.
  struct Case {
    const char *what;
    std::string text;
    const char *error;
  };
  // Lengths are counted after unescaping: "%41bcdefghijklmnopqrstu" has 23 bytes in the file but
  // stands for 21 characters, one too many. The version of 16 and 15 letters fails because the
  // blank between them counts too, 16 + 1 + 15 = 32. The over-long comment is 2 + 98 = 100 bytes,
  // so length is checked on comment lines as well. Faults of the whole text, such as a missing
  // local line, carry no line number, and control bytes appear as '?' in the messages.
  const Case cases[] = {
      {"empty", "", "no level line"},
      {"no player", "level Default\nlocal 0\n", "no player line before the first exchange"},
      {"no local", "level Default\nplayer 0 Ann 0 1 2 3 4 5\n", "no local line"},
      {"unknown item", header + "jump 1\n", "line 4: unknown item 'jump'"},
      {"control byte in an item", header + "x\x01y 1\n", "line 4: unknown item 'x?y'"},
      {"level without a name", "level\n", "line 1: level needs one name of 1 to 20 characters"},
      {"level name too long", "level abcdefghijklmnopqrstu\n", "line 1: level needs one name of 1 to 20 characters"},
      {"level as a path", "level ..\n", "line 1: '..' cannot name a level"},
      {"level with a slash", "level a/b\n", "line 1: 'a/b' cannot name a level"},
      {"second level", "level A\nlevel B\n", "line 2: a second level line"},
      {"player slot 8", "level A\nplayer 8 Ann 0 1 2 3 4 5\n", "line 2: player slot must be 0 to 7"},
      {"player slot -1", "level A\nplayer -1 Ann 0 1 2 3 4 5\n", "line 2: player slot must be 0 to 7"},
      {"player slot not a number", "level A\nplayer 1x Ann 0 1 2 3 4 5\n", "line 2: player slot must be 0 to 7"},
      {"four weapons", "level A\nplayer 0 Ann 0 1 2 3 4\n", "line 2: player needs SLOT NAME TEAM and 5 weapons"},
      {"six weapons", "level A\nplayer 0 Ann 0 1 2 3 4 5 6\n", "line 2: player needs SLOT NAME TEAM and 5 weapons"},
      {"slot seated twice", header + "player 0 Bob 0 1 2 3 4 5\n", "line 4: slot 0 seated twice"},
      {"name of 21", "level A\nplayer 0 abcdefghijklmnopqrstu 0 1 2 3 4 5\n",
       "line 2: a name has at most 20 characters"},
      {"control byte in a name", "level A\nplayer 0 A\x7f 0 1 2 3 4 5\n", "line 2: a control byte in a name"},
      {"an escaped zero byte in a name", "level A\nplayer 0 A%00 0 1 2 3 4 5\n", "line 2: a zero byte in a name"},
      {"an escaped name of 21", "level A\nplayer 0 %41bcdefghijklmnopqrstu 0 1 2 3 4 5\n",
       "line 2: a name has at most 20 characters"},
      {"escape in the level", "level \x1b]52;c;aGk=\x07\n", "line 1: a control byte in the level"},
      {"bell in the level", "level A\x07\n", "line 1: a control byte in the level"},
      {"an escaped slash in the level", "level a%2Fb\n", "line 1: 'a/b' cannot name a level"},
      {"an escaped empty level", "level %\n", "line 1: level needs one name of 1 to 20 characters"},
      {"an escaped level of 21", "level %41bcdefghijklmnopqrstu\n",
       "line 1: level needs one name of 1 to 20 characters"},
      {"a quoted text keeps no control byte", "level %1B]52;c;%07%2F\n", "line 1: '?]52;c;?/' cannot name a level"},
      {"a line longer than a recording's", header + "# " + std::string(RECORDING_LINE_CHARS - 1, 'x') + "\n",
       "line 4: longer than the 99 bytes of the longest line a recording has"},
      {"team 128", "level A\nplayer 0 Ann 128 1 2 3 4 5\n", "line 2: team must be -128 to 127"},
      {"weapon -129", "level A\nplayer 0 Ann 0 1 2 3 4 -129\n", "line 2: weapon 4 must be -128 to 127"},
      {"weapon with a plus", "level A\nplayer 0 Ann 0 +1 2 3 4 5\n", "line 2: weapon 0 must be -128 to 127"},
      {"huge number", "level A\nplayer 0 Ann 0 99999999999 2 3 4 5\n", "line 2: weapon 0 must be -128 to 127"},
      {"players 0", header + "players 0\n", "line 4: players needs a count of 1 to 8"},
      {"players 9", header + "players 9\n", "line 4: players needs a count of 1 to 8"},
      {"second players", header + "players 2\nplayers 2\n", "line 5: a second players line"},
      {"player beyond the count", "level A\nplayer 3 Ann 0 1 2 3 4 5\nplayers 2\nlocal 0\nexchange 00 00\n",
       "line 5: player slot 3 is not below the player count 2"},
      {"local 8", "level A\nlocal 8\n", "line 2: local needs a slot of 0 to 7"},
      {"second local", header + "local 0\n", "line 4: a second local line"},
      {"too few bytes", header + "players 2\nexchange 00\n", "line 5: exchange has 1 bytes, the player count is 2"},
      {"too many bytes", header + "exchange 00 00\n", "line 4: exchange has 2 bytes, the player count is 1"},
      {"one hex digit", header + "exchange 0\n", "line 4: input byte 0 is not two hex digits"},
      {"three hex digits", header + "exchange 000\n", "line 4: input byte 0 is not two hex digits"},
      {"not hex", header + "exchange 0g\n", "line 4: input byte 0 is not two hex digits"},
      {"nine bytes", header + "exchange 00 00 00 00 00 00 00 00 00\n",
       "line 4: exchange has 9 bytes, the player count is 1"},
      {"eleven words", header + "exchange 00 00 00 00 00 00 00 00 00 00\n", "line 4: too many words"},
      {"header after an exchange", header + "exchange 00\nplayer 1 Bob 0 1 2 3 4 5\n",
       "line 5: player after the first exchange"},
      {"count after an exchange", header + "exchange 00\nplayers 1\n", "line 5: players after the first exchange"},
      {"quit beyond the count", header + "quit 1\n", "line 4: quit needs a slot below the player count 1"},
      {"long word", header + std::string(65, 'a') + "\n", "line 4: a word longer than 64 bytes"},
      {"bot of an empty seat", header + "bot 1 2\n", "line 4: bot 1 is not a seated player"},
      {"bot skill 3", header + "bot 0 3\n", "line 4: bot needs a slot of 0 to 7 and a skill of 0 to 2"},
      {"bot without a skill", header + "bot 0\n", "line 4: bot needs a slot of 0 to 7 and a skill of 0 to 2"},
      {"bot twice", header + "bot 0 1\nbot 0 1\n", "line 5: slot 0 marked a computer player twice"},
      {"bot after an exchange", header + "exchange 00\nbot 0 1\n", "line 5: bot after the first exchange"},
      {"game without teamplay", header + "game 1\n", "line 4: game needs a game type and a teamplay number"},
      {"game not a number", header + "game one 0\n", "line 4: game needs a game type and a teamplay number"},
      {"second game", header + "game 1 0\ngame 1 0\n", "line 5: a second game line"},
      {"date without a text", header + "date\n", "line 4: date needs a text"},
      {"second date", header + "date 2026-01-01 10:00:00\ndate x\n", "line 5: a second date line"},
      {"version of 32", header + "version " + std::string(32, 'v') + "\n",
       "line 4: version has more than 31 characters"},
      {"version of 16 and 15 in two words",
       header + "version " + std::string(16, 'v') + " " + std::string(15, 'w') + "\n",
       "line 4: version has more than 31 characters"},
      {"control byte in a version", header + "version a\x01b\n", "line 4: version holds a byte that is not printable"},
      {"short fingerprint", header + "content 1234 definitions 00000000 rules 00000000 level 00000000\n",
       "line 4: content needs ALL definitions D rules R level L, each 8 hex digits"},
      {"fingerprint without its parts", header + "content 12345678\n",
       "line 4: content needs ALL definitions D rules R level L, each 8 hex digits"},
      {"fingerprint parts misnamed", header + "content 12345678 rules 00000000 definitions 00000000 level 00000000\n",
       "line 4: content needs ALL definitions D rules R level L, each 8 hex digits"},
      {"content after an exchange",
       header + "exchange 00\ncontent 12345678 definitions 00000000 rules 00000000 level 00000000\n",
       "line 5: content after the first exchange"},
  };
  // Each case gets its own record and error string, so nothing left by one refused text can help
  // or hide the next.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Recording r;
    std::string error;
    // The message is compared whole, line number included. A text refused for some other reason
    // than the one under test therefore fails here, even though the result would still be 1.
    EXPECT_EQ(parse(c.text, r, error), 1);
    EXPECT_EQ(error, c.error);
  }
}

TEST(Recording, AWellFormedRecordingIsReadWithCommentsBlankLinesAndCarriageReturns) {
  // Both line endings are mixed in one text, and the last exchange is separated by a tab. The
  // blank line holds just a carriage return, so it must be dropped before the line is judged
  // empty. The comment after "Pit" shares its line with a value, and the players stand out of slot
  // order.
  const std::string text = "# made by hand\r\n"
                           "level Pit   # the small one\r\n"
                           "\r\n"
                           "player 2 Bob -3 10 -20 30 -128 127\r\n"
                           "player 0 Ann 1 0 1 2 3 4\n"
                           "local 2\n"
                           "exchange 00 7f 1A\n"
                           "quit 2\n"
                           "exchange\t01 02 ff\n";
  Recording r;
  std::string error;
  // Fatal, because the lines below read fields and index arrays that mean nothing after a refused
  // parse. The parser's message is printed with the failure.
  ASSERT_EQ(parse(text, r, error), 0) << error;
  EXPECT_STREQ(r.level, "Pit");
  EXPECT_EQ(r.player_count, 3) << "without a players line: highest slot + 1";
  EXPECT_EQ(r.local_slot, 2);
  EXPECT_TRUE(r.players[0].seated);
  // Slot 1 lies below the count but has no player line. It still takes a byte in each exchange,
  // which is why the exchanges above have three bytes for two players.
  EXPECT_FALSE(r.players[1].seated);
  EXPECT_TRUE(r.players[2].seated);
  EXPECT_STREQ(r.players[2].name, "Bob");
  EXPECT_EQ(r.players[2].team, -3);
  // The last two values are the ends of the signed byte range, the widest the format takes. One
  // step further in either direction is refused, as the malformed cases show.
  const int8_t weapons[WEAPON_SLOTS] = {10, -20, 30, -128, 127};
  for (int k = 0; k < WEAPON_SLOTS; k++)
    EXPECT_EQ(r.players[2].weapons[k], weapons[k]);
  // The quit line is not an exchange and must not be counted as one. The check is fatal because
  // the next lines index exchanges 0 and 1.
  ASSERT_EQ(recording_exchange_count(r), 2);
  EXPECT_EQ(recording_exchange(r, 0)[1], 0x7f);
  // The text has "1A", so capital hex digits are read too, although the writer makes small ones.
  EXPECT_EQ(recording_exchange(r, 0)[2], 0x1a);
  EXPECT_EQ(recording_exchange(r, 1)[2], 0xff);
  ASSERT_EQ(r.quits.size(), 1u);
  // The quit line stands after exchange 0 and before exchange 1, so it is stored with index 1.
  EXPECT_EQ(r.quits[0].exchange, 1) << "a departure belongs to the exchange after it";
  EXPECT_EQ(r.quits[0].slot, 2);
}

TEST(Recording, ThePlayersLineSetsTheCountAboveTheHighestSlot) {
  Recording r;
  std::string error;
  // Only slot 0 is seated, so the highest slot alone would give a count of 1 and the four input
  // bytes would be refused. The players line raises the count to 4 and makes them fit.
  ASSERT_EQ(parse(header + "players 4\nexchange 01 02 03 04\n", r, error), 0) << error;
  EXPECT_EQ(r.player_count, 4);
  EXPECT_EQ(recording_exchange_count(r), 1);
}

TEST(Recording, WrittenAndReadBackItIsTheSame) {
  Recording r{};
  snprintf(r.level, sizeof r.level, "FrozenMine");
  // The last member, bot_skill, is left to its default. This player gets no bot line in the text
  // and reads back as -1, while skill 0 would be a real computer player.
  r.players[1] = RecordedPlayer{true, "Two", 2, {9, 8, 7, 6, -5}};
  r.players[4] = RecordedPlayer{true, "Five", -1, {0, 0, 0, 0, 0}, 2};
  r.player_count = 6;
  // The local player is in slot 4 rather than 0, so a slot that was dropped and defaulted to zero
  // would show.
  r.local_slot = 4;
  // The inputs are one flat array with player_count bytes per exchange. Twelve bytes for six
  // players make two exchanges, and byte p of exchange e is at e * 6 + p: 0x20 at index 7 is slot
  // 1 in exchange 1.
  r.inputs = {0x00, 0x01, 0x02, 0x03, 0x04, 0x7f, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
  // The first number is the exchange that a departure comes before. The second quit has 2, equal
  // to the number of exchanges, so it is written after the last of them and must not be lost at
  // the end.
  r.quits = {RecordedQuit{1, 4}, RecordedQuit{2, 1}};
  std::string text = written([&](FILE *f) { write_recording(f, r); });
  // The exact text fixes the order of the lines as well as their content. The bot line has to
  // follow the player line of its slot, because the reader refuses a bot whose seat is still
  // empty.
  EXPECT_EQ(text, "level FrozenMine\n"
                  "player 1 Two 2 9 8 7 6 -5\n"
                  "player 4 Five -1 0 0 0 0 0\n"
                  "bot 4 2\n"
                  "players 6\n"
                  "local 4\n"
                  "exchange 00 01 02 03 04 7f\n"
                  "quit 4\n"
                  "exchange 10 20 30 40 50 60\n"
                  "quit 1\n");
  Recording back;
  std::string error;
  ASSERT_EQ(parse(text, back, error), 0) << error;
  EXPECT_EQ(back.inputs, r.inputs);
  // Fatal, since quits[1] is read next and would lie outside a shorter vector.
  ASSERT_EQ(back.quits.size(), 2u);
  EXPECT_EQ(back.quits[1].exchange, 2);
  EXPECT_EQ(back.quits[1].slot, 1);
  EXPECT_STREQ(back.players[4].name, "Five");
  EXPECT_EQ(back.players[4].bot_skill, 2) << "a computer player, marked";
  EXPECT_EQ(back.players[1].bot_skill, -1) << "a person";
  EXPECT_EQ(back.local_slot, 4);
}

// The lines added for watching and bug reports: written after the older header, read back, and
// absent from an older recording, which reads as before.
TEST(Recording, GameDateVersionAndContentLinesAreWrittenAndReadBack) {
  Recording r{};
  snprintf(r.level, sizeof r.level, "Pit");
  r.players[0] = RecordedPlayer{true, "Ann", 0, {1, 2, 3, 4, 5}};
  r.player_count = 1;
  r.inputs = {0x12};
  // Presence is a flag of its own, because 0 is an ordinary game type here and could not also mean
  // that the line is absent.
  r.has_game = true;
  r.game_type = 0;
  r.teamplay = 1;
  snprintf(r.date, sizeof r.date, "2026-12-15 23:40:12");
  // The version holds a blank and is written unescaped, so the reader has to take the rest of the
  // line instead of a single word. The date above works the same way.
  snprintf(r.version, sizeof r.version, "alpha 60");
  r.has_content = true;
  // The members are in the order of the line: all, definitions, rules, level. The value 1 shows
  // that leading zeros are written to fill eight digits, and 0x80000000 that the top bit survives,
  // which a signed reading could lose.
  r.content = ContentFingerprint{0xdeadbeef, 0x00000001, 0xabcdef12, 0x80000000};
  std::string text = written([&](FILE *f) { write_recording(f, r); });
  EXPECT_EQ(text, "level Pit\n"
                  "player 0 Ann 0 1 2 3 4 5\n"
                  "players 1\n"
                  "local 0\n"
                  "game 0 1\n"
                  "date 2026-12-15 23:40:12\n"
                  "version alpha 60\n"
                  "content deadbeef definitions 00000001 rules abcdef12 level 80000000\n"
                  "exchange 12\n");
  Recording back;
  std::string error;
  // This fills back with every optional line. The second parse below uses the same record on
  // purpose, so do not declare a fresh one there.
  ASSERT_EQ(parse(text, back, error), 0) << error;
  EXPECT_TRUE(back.has_game);
  EXPECT_EQ(back.game_type, 0);
  EXPECT_EQ(back.teamplay, 1);
  EXPECT_STREQ(back.date, "2026-12-15 23:40:12");
  EXPECT_STREQ(back.version, "alpha 60");
  EXPECT_TRUE(back.has_content);
  EXPECT_TRUE(back.content == r.content);

  // Parsing the older form into the same record forgets what the newer one said.
  ASSERT_EQ(parse(header + "exchange 12\n", back, error), 0) << error;
  // If the parser only set what it found and never reset the rest, has_game would still be true
  // here from the first parse, and a replay would run with another match's settings.
  EXPECT_FALSE(back.has_game);
  EXPECT_EQ(back.date[0], 0);
  EXPECT_EQ(back.version[0], 0);
  EXPECT_FALSE(back.has_content);
  // Dropping the last 8 bytes of header removes "local 0\n", because the writer puts the players
  // line before the local line. It writes that count even where the reader could work it out from
  // the slots. No trace of the four newer lines may come back.
  EXPECT_EQ(written([&](FILE *f) { write_recording(f, back); }),
            header.substr(0, header.size() - 8) + "players 1\nlocal 0\nexchange 12\n");
}

// Words in a recording are separated by blanks, so a name must come out as exactly one word,
// whatever bytes it holds. A byte that would break this, or read back as something else, becomes
// '%' and two capital hex digits.
TEST(Recording, NamesKeepOneWord) {
  struct Case {
    const char *name, *written;
  };
  // A '#' would start a comment, and '_' is escaped because a bare one is read as a blank in older
  // recordings. An empty name becomes a lone '%', since no word at all would shift the fields
  // after it. The last case is the longest result: 20 bytes of 3 characters each, 60 in all, which
  // still fits under the reader's limit of 64 for a word.
  const Case cases[] = {
      {"Ann", "Ann"},
      {"Big Bob", "Big%20Bob"},
      {"tab\there", "tab%09here"},
      {"del\x7f", "del%7F"},
      {"", "%"},
      {"\xc3\xa9t\xc3\xa9", "%C3%A9t%C3%A9"},
      {" lead", "%20lead"},
      {"Ann#1", "Ann%231"},
      {"100%", "100%25"},
      {"a_b", "a%5Fb"},
      {"\x1b]52;c;aGk=\x07", "%1B]52;c;aGk=%07"},
      {"%%%%%%%%%%%%%%%%%%%%", "%25%25%25%25%25%25%25%25%25%25%25%25%25%25%25%25%25%25%25%25"},
  };
  for (const Case &c : cases) {
    // The buffer has to hold the longest escaped name with its terminator, 60 + 1 bytes, which the
    // case of twenty percent signs fills.
    char out[RECORDING_NAME_WORD_BYTES];
    recording_name(c.name, out);
    EXPECT_STREQ(out, c.written) << c.name;
  }
}

// Whatever the players are called and the level's folder is named, the reader gets back the very
// bytes the writer was given.
TEST(Recording, NamesAndTheLevelReadBackByteForByte) {
  struct Case {
    const char *what, *name, *level;
  };
  // "%41%" matters most: if the writer left the first percent sign bare, the reader would take
  // "%41" for an escaped 'A' and the name would come back changed. The last case fills name and
  // level to their limit of 20 bytes with bytes that all need escaping.
  const Case cases[] = {
      {"a hash in a name, a blank in the level", "Ann#1", "My Cave"},
      {"blanks, tabs and underscores", " a\tb_c ", "Frozen_Mine"},
      {"Latin-1 and UTF-8", "Zo\xeb", "H\xc3\xb6hle"},
      {"control bytes", "\x1b[2J\x07", "\x1b]52;c;aGk=\x07"},
      {"percent signs, also before hex digits", "%41%", "50%"},
      {"an empty name", "", "a"},
      {"twenty bytes that are all escaped",
       "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14",
       "\xff\xfe\xfd\xfc\xfb\xfa\xf9\xf8\xf7\xf6\xf5\xf4\xf3\xf2\xf1\xf0\xef\xee\xed\xec"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Recording r{};
    // The text goes through "%s" because some levels hold percent signs, which snprintf would take
    // for conversions if the level itself were the format.
    snprintf(r.level, sizeof r.level, "%s", c.level);
    // Team and weapons are -128, the widest value a signed byte prints. With a fully escaped name
    // the player line is then 9 for "player 0 ", 60 for the name and 6 * 5 for the numbers,
    // exactly 99 bytes.
    r.players[0] = RecordedPlayer{true, "", -128, {-128, -128, -128, -128, -128}};
    snprintf(r.players[0].name, sizeof r.players[0].name, "%s", c.name);
    r.player_count = 1;
    r.inputs = {0x00};
    std::string text = written([&](FILE *f) { write_recording(f, r); });
    // Walks the text line by line, with end on the newline, so end - at is the length without it.
    // A line over the limit would be refused by the project's own reader, so the writer's longest
    // output and the reader's limit have to move together.
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
      end = text.find('\n', at);
      EXPECT_LE(end - at, static_cast<size_t>(RECORDING_LINE_CHARS)) << text.substr(at, end - at);
    }
    Recording back;
    std::string error;
    // The whole text is printed on failure, because the escaped line shows what the message alone
    // may not.
    ASSERT_EQ(parse(text, back, error), 0) << error << "\n" << text;
    EXPECT_STREQ(back.level, c.level);
    EXPECT_STREQ(back.players[0].name, c.name);
  }
}

// A file is read a line at a time, its lines crossing the reader's chunks, and a line longer than
// any the writer makes is refused where it stands, however long it is.
TEST(Recording, AFileIsReadAsAStreamAndAnOverLongLineIsRefused) {
  Recording r{};
  snprintf(r.level, sizeof r.level, "Pit");
  // Every seat is taken, so the count of header lines is known: one level line, eight player
  // lines, one players line and one local line make 11. The expected line number of the over-long
  // last line rests on this.
  for (int slot = 0; slot < MAX_PLAYERS; slot++)
    r.players[slot] = RecordedPlayer{true, "", 0, {1, 2, 3, 4, 5}};
  r.player_count = MAX_PLAYERS;
  // Multiplying by 37 and keeping the low seven bits gives a changing pattern, so a byte lost or
  // doubled where two chunks meet shifts what follows and shows. With equal bytes only the length
  // would tell.
  for (int i = 0; i < 5000 * MAX_PLAYERS; i++) // 160 kB of exchange lines
    r.inputs.push_back(static_cast<uint8_t>(i * 37 & 0x7f));
  r.quits = {RecordedQuit{4321, 3}};
  std::string text = written([&](FILE *f) { write_recording(f, r); });
  struct Case {
    const char *what;
    std::string text;
    const char *error; // "" when it reads
  };
  // Three megabytes on one line, far more than the limit. The error has to name the line on which
  // the excess began, whether it comes first or last.
  const std::string huge(3 << 20, 'x');
  // The limit is tried on both sides: 99 '#' characters are an ordinary comment and read, while
  // 100 are refused although they too would be only a comment. The huge last line has no newline,
  // so its length has to be noticed without one.
  const Case cases[] = {
      {"the whole recording", text, ""},
      {"with carriage returns", std::string("level Pit\r\nplayer 0 A 0 1 2 3 4 5\r\nlocal 0\r\nexchange 01\r\n"), ""},
      {"an over-long last line", text + "# " + huge,
       "line 5013: longer than the 99 bytes of the longest line a recording has"},
      {"an over-long line first", huge + "\n" + text,
       "line 1: longer than the 99 bytes of the longest line a recording has"},
      {"a line of exactly the longest", header + std::string(RECORDING_LINE_CHARS, '#') + "\n", ""},
      {"one byte more", header + std::string(RECORDING_LINE_CHARS + 1, '#') + "\n",
       "line 4: longer than the 99 bytes of the longest line a recording has"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // fmemopen takes a non-const pointer, but in mode "rb" nothing is written through it, so the
    // cast does not change the string. The size is passed along, so the stream ends there and not
    // at a zero byte. The string must outlive the stream.
    FILE *f = fmemopen(const_cast<char *>(c.text.data()), c.text.size(), "rb");
    ASSERT_NE(f, nullptr);
    Recording streamed, parsed;
    char error[RECORDING_ERROR_BYTES];
    int result = read_recording_stream(f, streamed, error);
    // The stream is opened and closed by the test. The reader only reads from it.
    fclose(f);
    EXPECT_STREQ(error, c.error);
    // An empty expected error means the text must read, so the result follows from the same
    // column.
    EXPECT_EQ(result, c.error[0] ? 1 : 0);
    std::string parse_error;
    // The same bytes go through the in-memory parser. Result, message and inputs must agree, so a
    // rule added to one way of reading and not to the other fails here.
    EXPECT_EQ(parse(c.text, parsed, parse_error), result) << "the stream and the text read alike";
    EXPECT_EQ(parse_error, c.error);
    EXPECT_EQ(streamed.inputs, parsed.inputs);
  }
  // The loop only compares the two readers with each other, and both could be wrong in the same
  // way. This last pass compares the stream's result with the record the text was written from.
  FILE *f = fmemopen(text.data(), text.size(), "rb");
  Recording back;
  char error[RECORDING_ERROR_BYTES];
  ASSERT_EQ(read_recording_stream(f, back, error), 0) << error;
  fclose(f);
  EXPECT_EQ(back.inputs, r.inputs);
  ASSERT_EQ(back.quits.size(), 1u);
  EXPECT_EQ(back.quits[0].exchange, 4321);
}

// A host's GameType and Teamplay are whatever its settings file says: every 32-bit value it can
// record reads back.
TEST(Recording, AnyGameTypeAndTeamplayReadBack) {
  // Both ends of the 32-bit range, one of each in either place, so a swap of the two numbers shows
  // as well as a lost sign. The middle pair is far outside any small enumeration and must come
  // back unclamped.
  const int32_t values[][2] = {{INT32_MIN, INT32_MAX}, {1000000, -1000000}, {0, 1}};
  for (const auto &v : values) {
    Recording r{};
    snprintf(r.level, sizeof r.level, "Pit");
    r.players[0] = RecordedPlayer{true, "Ann", 0, {1, 2, 3, 4, 5}};
    r.player_count = 1;
    r.has_game = true;
    r.game_type = v[0];
    r.teamplay = v[1];
    Recording back;
    std::string error;
    // The record has no inputs, so the text is a header without a single exchange line, and that
    // has to parse as well. The record is fresh for each pair, so no value can be left over from
    // the one before.
    ASSERT_EQ(parse(written([&](FILE *f) { write_recording(f, r); }), back, error), 0) << error;
    EXPECT_EQ(back.game_type, v[0]);
    EXPECT_EQ(back.teamplay, v[1]);
  }
}

// Recordings written before the escape: the level as it was, names with '_' for each blank.
TEST(Recording, OlderRecordingsStillRead) {
  struct Case {
    const char *what, *text, *level, *name;
  };
  // The same character reads differently by place: '_' is a blank in a name but stays itself in a
  // level. A percent sign without two hex digits after it is kept as it is, so "100%" survives,
  // while "%" alone would be the empty name. Bytes above 0x7f pass through unescaped.
  const Case cases[] = {
      {"an underscore in a name was a blank", "level Pit\nplayer 0 Big_Bob 0 1 2 3 4 5\nlocal 0\n", "Pit", "Big Bob"},
      {"an underscore in the level is one", "level Frozen_Mine\nplayer 0 Ann 0 1 2 3 4 5\nlocal 0\n", "Frozen_Mine",
       "Ann"},
      {"a percent sign without hex digits", "level 50%\nplayer 0 100% 0 1 2 3 4 5\nlocal 0\n", "50%", "100%"},
      {"bytes above 0x7f as they were", "level H\xc3\xb6hle\nplayer 0 \xc3\xa9t\xc3\xa9 0 1 2 3 4 5\nlocal 0\n",
       "H\xc3\xb6hle", "\xc3\xa9t\xc3\xa9"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Recording r;
    std::string error;
    ASSERT_EQ(parse(c.text, r, error), 0) << error;
    EXPECT_STREQ(r.level, c.level);
    EXPECT_STREQ(r.players[0].name, c.name);
  }
}

TEST(Recording, DigestLinesCarrySixteenHexDigits) {
  // The frame number is plain decimal, but the digest is always filled to 16 digits, so 0x1234
  // gets twelve leading zeros. The second value has its top bit set and would show a digest cut to
  // 32 bits or printed as signed.
  EXPECT_EQ(written([](FILE *f) { write_digest_line(f, 0, 0x1234u); }), "0 0000000000001234\n");
  EXPECT_EQ(written([](FILE *f) { write_digest_line(f, 20001, 0xfedcba9876543210ull); }), "20001 fedcba9876543210\n");
}

// The tests below set only some fields of the global game and expect zeros elsewhere, as the line
// of worm 1 shows, so each needs game to start zeroed.
class WorldDump : public ScratchDir {};

TEST_F(WorldDump, ImageCrcReadsThePixelsRowByRowAsLittleEndianWords) {
  // Independently computed: zlib.crc32 of 33 22 11 00 66 55 44 00 99 88 77 00 cc bb aa 00.
  BITMAP *b = create_bitmap_ex(32, 2, 2);
  putpixel(b, 0, 0, 0x112233);
  putpixel(b, 1, 0, 0x445566);
  putpixel(b, 0, 1, 0x778899);
  putpixel(b, 1, 1, 0xAABBCC);
  // The constant comes from outside the code under test. Taking a new value from image_crc itself
  // after a change would make the check prove nothing.
  EXPECT_EQ(image_crc(b), 0x8a2bd51fu);
  // The same pixels column by column give another CRC: the order is row by row.
  putpixel(b, 1, 0, 0x778899);
  // Only the two pixels off the diagonal change places. A column-wise reading of this image would
  // meet the words in the first image's order and give the first CRC again.
  putpixel(b, 0, 1, 0x445566);
  EXPECT_EQ(image_crc(b), 0x958c299du);
  destroy_bitmap(b);
  // A missing image counts as 0 instead of failing, which lets a dump be written without a loaded
  // level.
  EXPECT_EQ(image_crc(nullptr), 0u);
}

TEST_F(WorldDump, OneBlockHasTheFrameLineWormsLiveObjectsAndSounds) {
  game.frame_counter = 7;
  game.random_cursor = 123;
  game.player_count = 2;
  // None of the four numbers of the frame line are equal, so two of them in the wrong order cannot
  // pass.
  game.next_start_point = 3;
  Worm &w = game.worms[0];
  // Every field a different value, so a field out of place shows.
  w.slot = 0;
  w.health = 1;
  w.kills = 2;
  w.lives = 3;
  w.facing = 1;
  w.aim = 5;
  w.walk_frame = 2;
  w.join_state = 2;
  w.team = 6;
  w.px = 7;
  w.py = 8;
  w.hook_px = 9;
  w.hook_py = 10;
  w.x = 7001;
  w.y = -8002;
  w.vx = 11;
  w.vy = 12;
  w.prev_x = 13;
  w.prev_y = 14;
  w.rope_length = 15;
  // This slot number is printed because hook_on_worm is set further down. Without that flag the
  // dump puts '-' in its place.
  w.hooked_worm = 1;
  w.airborne = 1;
  w.rope_out = 1;
  w.hook_fixed = 1;
  w.hook_holding = 0;
  w.jump_released = 1;
  w.hook_on_worm = 1;
  w.walk_frame_rising = 0;
  w.walk_released = 1;
  w.standing = 0;
  w.rope_keys_released = 1;
  // Alternating values show the order of the controls, which come out as one comma list:
  // 0,1,0,1,0,1,0.
  for (int i = 0; i < CONTROL_COUNT; i++)
    w.controls[i] = static_cast<int8_t>(i % 2);
  w.hook_x = 16;
  w.hook_y = 17;
  w.hook_vx = 18;
  w.hook_vy = 19;
  w.aim_ready_at = 20;
  w.walk_step_at = 21;
  w.fire_cone_until = 22;
  w.dig_ready_at = 23;
  w.respawn_at = 24;
  w.rope_sound_at = 25;
  // Each array starts at its own ten, so both the array and the element can be told from a printed
  // number: 52 can only be ammo[2].
  for (int k = 0; k < WEAPON_SLOTS; k++) {
    w.weapons[k] = static_cast<int8_t>(30 + k);
    w.reload_progress[k] = 40 + k;
    w.ammo[k] = 50 + k;
    w.ready_at[k] = 60 + k;
  }
  w.current_slot = 4;
  snprintf(w.name, sizeof w.name, "Not Dumped");
  game.worms[1].hooked_worm = 0; // without hook_on_worm it is no reference
  game.worms[2].health = 99;     // beyond player_count: not dumped
  // The initialiser is positional and follows the struct's order: the alive flag first, then
  // owner, def and anim, as the expected line shows. The index in the array is what is printed
  // after wobj, so 5 has to appear although the objects before it are dead.
  game.weapon_objects[5] = WeaponObject{1, 1, 6, 2, 100, 200, -3, 4, 90, 190, 0, 0, 44, 55, 77};
  game.weapon_objects[6].alive = 0;
  // An owner or weapon of -1 means none and is dumped as '-'. The colour-like 0xC08040 is printed
  // in decimal as 12615744, so anim must not be cut to a byte or a short.
  game.particles[0] = Particle{1, -1, -1, 3, 0xC08040, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  // Owner 0 is a real slot and must print as 0, not as '-'. The high index checks that the dump
  // goes on past the gap of dead particles.
  game.particles[2047] = Particle{1, 0, 6, 2, 1, 10, 20, 30, 40, 50, 60, 70, 80, 90};
  game.special_objects[3] = SpecialObject{1, 4, 12, 13, 14};
  // Asked for without a volume, the sound is dumped with 255. Sounds come last in the block, in
  // the order in which they were requested.
  world_sound(5);
  world_sound_volume(300, 17); // a number the bank may not hold is dumped as asked
  std::string dump = written([](FILE *f) { write_world_dump(f); });
  // Compared as one string, so the order of blocks, of fields and of line ends is fixed too. Worm
  // 2 and the dead weapon object 6 must leave no line at all.
  EXPECT_EQ(dump,
            "frame 7 cursor 123 players 2 next_start 3 level 00000000 material 00000000\n"
            "worm 0 slot=0 health=1 kills=2 lives=3 facing=1 aim=5 walk_frame=2 join_state=2 team=6 px=7 py=8 "
            "hook_px=9 hook_py=10 x=7001 y=-8002 vx=11 vy=12 prev_x=13 prev_y=14 rope_length=15 hooked_worm=1 "
            "airborne=1 rope_out=1 hook_fixed=1 hook_holding=0 jump_released=1 hook_on_worm=1 walk_frame_rising=0 "
            "walk_released=1 standing=0 rope_keys_released=1 controls=0,1,0,1,0,1,0 hook_x=16 hook_y=17 hook_vx=18 "
            "hook_vy=19 aim_ready_at=20 walk_step_at=21 fire_cone_until=22 dig_ready_at=23 respawn_at=24 "
            "rope_sound_at=25 weapons=30,31,32,33,34 reload_progress=40,41,42,43,44 ammo=50,51,52,53,54 "
            "ready_at=60,61,62,63,64 current_slot=4\n"
            "worm 1 slot=0 health=0 kills=0 lives=0 facing=0 aim=0 walk_frame=0 join_state=0 team=0 px=0 py=0 "
            "hook_px=0 hook_py=0 x=0 y=0 vx=0 vy=0 prev_x=0 prev_y=0 rope_length=0 hooked_worm=- airborne=0 "
            "rope_out=0 hook_fixed=0 hook_holding=0 jump_released=0 hook_on_worm=0 walk_frame_rising=0 "
            "walk_released=0 standing=0 rope_keys_released=0 controls=0,0,0,0,0,0,0 hook_x=0 hook_y=0 hook_vx=0 "
            "hook_vy=0 aim_ready_at=0 walk_step_at=0 fire_cone_until=0 dig_ready_at=0 respawn_at=0 rope_sound_at=0 "
            "weapons=0,0,0,0,0 reload_progress=0,0,0,0,0 ammo=0,0,0,0,0 ready_at=0,0,0,0,0 current_slot=0\n"
            "wobj 5 owner=1 def=6 anim=2 x=100 y=200 vx=-3 vy=4 prev_x=90 prev_y=190 px=0 py=0 frame_px=44 "
            "frame_py=55 born_at=77\n"
            "part 0 owner=- weapon=- def=3 anim=12615744 x=1 y=2 vx=3 vy=4 prev_x=5 prev_y=6 px=7 py=8 born_at=9\n"
            "part 2047 owner=0 weapon=6 def=2 anim=1 x=10 y=20 vx=30 vy=40 prev_x=50 prev_y=60 px=70 py=80 "
            "born_at=90\n"
            "spec 3 def=4 px=12 py=13 born_at=14\n"
            "sound 5 255\n"
            "sound 300 17\n");
}

} // namespace

namespace {

// Every field of a record's list gets its own value (element i of the k-th field: 1 + 2k + i),
// and the record's dump line must show each listed field, in list order, with that value: a
// field added to a record and its list is dumped without another line of dump code.
template <typename R> void fill_by_list(R &r, std::span<const StateField> fields) {
  // The record is written as raw bytes through the offsets in its list, so no field is named here.
  // Values start at 1, so no filled field is zero: that includes the alive flag, without which the
  // dump would leave the record out.
  unsigned char *bytes = reinterpret_cast<unsigned char *>(&r);
  for (size_t k = 0; k < fields.size(); k++)
    for (uint32_t i = 0; i < fields[k].count; i++) {
      // Element 2 of field 3 gets 1 + 6 + 2 = 9. In a one-byte field the value has to stay within
      // 127, otherwise the dump would show a wrapped number while expected_items still gives the
      // full one.
      int32_t v = static_cast<int32_t>(1 + 2 * k + i);
      unsigned char *at = bytes + fields[k].offset + i * fields[k].element_size;
      // Exactly the field's width is copied, as a wider write would spill into the next field.
      // memcpy also works at any alignment and does not break the aliasing rules, as a cast
      // pointer could.
      if (fields[k].element_size == 1) {
        int8_t b = static_cast<int8_t>(v);
        memcpy(at, &b, 1);
      } else if (fields[k].element_size == 2) {
        int16_t h = static_cast<int16_t>(v);
        memcpy(at, &h, 2);
      } else {
        memcpy(at, &v, 4);
      }
    }
}

// The " name=v0,v1" items the line must hold: every field but the name and the alive flag.
std::string expected_items(std::span<const StateField> fields) {
  std::string items;
  // This repeats the formula of fill_by_list, so the two must be changed together. k goes on
  // counting over the skipped fields, otherwise every value after the first skipped one would be
  // off by two.
  for (size_t k = 0; k < fields.size(); k++) {
    if (fields[k].kind == FieldKind::text || fields[k].kind == FieldKind::in_use)
      continue;
    // Each item begins with a blank, the first one too, because dump_line returns its text from
    // the blank after the record's number.
    items += std::string(" ") + fields[k].name + "=";
    for (uint32_t i = 0; i < fields[k].count; i++)
      items += (i ? "," : "") + std::to_string(1 + 2 * k + i);
  }
  return items;
}

std::string dump_line(const std::string &dump, const std::string &start) {
  // The newline ties the match to the start of a line, and the blank ends the number, so "worm 1"
  // does not find "worm 10". The very first line of a dump has no newline before it and cannot be
  // found this way.
  size_t at = dump.find("\n" + start + " ");
  // A missing line gives an empty string, which differs from any non-empty list of items, so the
  // comparison fails with the row's name instead of stopping the test.
  if (at == std::string::npos)
    return "";
  size_t end = dump.find('\n', at + 1);
  // For "worm 0" the text starts at at + 7, past the newline and the six characters, on the blank.
  // The length leaves out the closing newline.
  return dump.substr(at + 1 + start.size(), end - at - 1 - start.size());
}

TEST_F(WorldDump, EveryListedFieldOfEveryRecordIsDumped) {
  // Only worms below the player count are dumped, so without this line worm 0 would be filled and
  // never shown.
  game.player_count = 1;
  fill_by_list(game.worms[0], worm_fields()); // hook_on_worm is set, so hooked_worm is a slot
  fill_by_list(game.weapon_objects[3], weapon_object_fields());
  fill_by_list(game.particles[4], particle_fields());
  fill_by_list(game.special_objects[5], special_object_fields());
  std::string dump = written([](FILE *f) { write_world_dump(f); });
  struct Row {
    const char *line;
    std::span<const StateField> fields;
  } rows[] = {
      {"worm 0", worm_fields()},
      {"wobj 3", weapon_object_fields()},
      {"part 4", particle_fields()},
      {"spec 5", special_object_fields()},
  };
  // Both sides come from the same field list, so a field missing from the list itself is not
  // noticed here. What is checked is that the dump leaves out no listed field and keeps their
  // order.
  for (const Row &r : rows)
    EXPECT_EQ(dump_line(dump, r.line), expected_items(r.fields)) << r.line;
}

} // namespace
