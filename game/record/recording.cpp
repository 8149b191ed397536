// Reading and writing recordings. A recording is outside input (a bug report, a hand-edited
// file): every line, count, slot and byte is checked here, once, so the replay can trust it.
#include "record/recording.h"

#include "content/level.h"
#include "core/message_log.h"
#include "record/recording_summary.h"

#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstring>

// "version " takes 8 characters and its text at most RECORDING_TEXT_BYTES - 1, which is 31, so the
// line limit must be at least 39.
static_assert(RECORDING_LINE_CHARS >= 8 + RECORDING_TEXT_BYTES - 1, "a version line fits a line");

namespace {

using Token = RecordingWord;

bool token_is(const Token &t, const char *word) { return recording_word_is(t, word); }

// A decimal integer within [low, high]; false for anything else (signs other than one leading
// '-', other characters, more digits than a 32-bit number has).
bool parse_int(const Token &t, int low, int high, int &out) {
  int i = 0;
  bool negative = false;
  if (t.length > 0 && t.at[0] == '-') {
    negative = true;
    i = 1;
  }
  // Refuses an empty word and a lone '-'. Ten digits come to at most 9999999999, which the 64-bit
  // value holds, so the sum below cannot overflow. Leading zeros count as digits.
  if (i == t.length || t.length - i > 10)
    return false;
  int64_t value = 0;
  for (; i < t.length; i++) {
    if (t.at[i] < '0' || t.at[i] > '9')
      return false;
    value = value * 10 + (t.at[i] - '0');
  }
  if (negative)
    value = -value;
  // The range is tested on the 64-bit value, before the cast could change it. "-128" passes for
  // -128 to 127, while "128" does not. `out` is left alone on failure.
  if (value < low || value > high)
    return false;
  out = static_cast<int>(value);
  return true;
}

int hex_digit(char c) { return recording_hex_digit(c); }

// Looks at the word as the file spells it, before unescaping. The cast matters where char is
// signed: bytes from 128 up would be negative there and count as control bytes.
bool has_control_byte(const Token &t) {
  for (int i = 0; i < t.length; i++)
    if (static_cast<unsigned char>(t.at[i]) < 32 || t.at[i] == 127)
      return true;
  return false;
}

// Fills `r` line by line. take_line counts and splits a line, line_items picks the method for its
// first word, and finish checks what is required once the input ends. A method returns 0, or 1
// through fail, and the caller must stop at the first 1. `r` has to be cleared beforehand, because
// has_game, has_content, `seated` and `bot_skill` also serve to detect repeated lines.
struct Parser {
  Recording &r;
  char *error;
  // Lines are numbered from 1; 0 makes fail leave out the line number.
  int line = 0;
  bool have_level = false, have_count = false, have_local = false, in_exchanges = false;
  bool have_date = false, have_version = false;
  // Exchange lines completed so far, and so the index of the next one, which quit_line stores.
  int exchanges = 0;

  int fail(const char *format, ...) __attribute__((format(printf, 2, 3))) {
    // The 24 bytes held back leave room for the prefix: "line ", up to ten digits and ": " take
    // 17, so prefix, reason and terminator fit in RECORDING_ERROR_BYTES.
    char reason[RECORDING_ERROR_BYTES - 24];
    va_list args;
    va_start(args, format);
    vsnprintf(reason, sizeof reason, format, args);
    va_end(args);
    char text[RECORDING_ERROR_BYTES];
    if (line > 0)
      snprintf(text, sizeof text, "line %d: %.*s", line, RECORDING_ERROR_BYTES - 24, reason);
    else // what is missing at the end
      snprintf(text, sizeof text, "%s", reason);
    // A reason may quote the file's texts: never a byte that a terminal would act on.
    log_sanitize_for_terminal(text, error, RECORDING_ERROR_BYTES);
    return 1;
  }

  // Header methods call this first. A header line after the first exchange or quit could change
  // the player count or seats that the stored inputs already rely on.
  int header_item(const char *what) {
    if (in_exchanges)
      return fail("%s after the first exchange", what);
    return 0;
  }

  // The count in force: the players line, else the highest seated slot + 1.
  int count_so_far() const {
    if (have_count)
      return r.player_count;
    // Without a players line, seats 0 and 3 give a count of 4: the empty slots between them still
    // have a byte in each exchange.
    int count = 0;
    for (int i = 0; i < MAX_PLAYERS; i++)
      if (r.players[i].seated)
        count = i + 1;
    return count;
  }

  int level_line(const Token *t, int n) {
    if (header_item("level"))
      return 1;
    if (have_level)
      return fail("a second level line");
    if (n != 2 || unescape_recording_text(t[1].at, t[1].length, false, r.level, sizeof r.level) < 1)
      return fail("level needs one name of 1 to %d characters", LEVEL_NAME_CHARS);
    if (has_control_byte(t[1]))
      return fail("a control byte in the level");
    // Checked on the unescaped name, since an escape could spell characters that the raw word does
    // not show.
    if (!level_name_is_safe(r.level))
      return fail("'%s' cannot name a level", r.level);
    have_level = true;
    return 0;
  }

  // The item word, slot, name and team come first, so weapon k is word 4 + k. An empty name is
  // accepted, unlike an empty level. The slot is marked seated only after the whole line has
  // passed.
  int player_line(const Token *t, int n) {
    if (header_item("player"))
      return 1;
    if (n != 4 + WEAPON_SLOTS)
      return fail("player needs SLOT NAME TEAM and %d weapons", WEAPON_SLOTS);
    int slot = 0;
    if (!parse_int(t[1], 0, MAX_PLAYERS - 1, slot))
      return fail("player slot must be 0 to %d", MAX_PLAYERS - 1);
    RecordedPlayer &p = r.players[slot];
    if (p.seated)
      return fail("slot %d seated twice", slot);
    // Unescaped into a local buffer, so a refused name does not reach the player's record.
    char name[NAME_BYTES];
    int length = unescape_recording_text(t[2].at, t[2].length, true, name, sizeof name);
    if (length == -2)
      return fail("a zero byte in a name");
    if (length < 0)
      return fail("a name has at most %d characters", NAME_CHARS);
    if (has_control_byte(t[2]))
      return fail("a control byte in a name");
    int value = 0;
    if (!parse_int(t[3], -128, 127, value))
      return fail("team must be -128 to 127");
    p.team = static_cast<int8_t>(value);
    for (int k = 0; k < WEAPON_SLOTS; k++) {
      if (!parse_int(t[4 + k], -128, 127, value))
        return fail("weapon %d must be -128 to 127", k);
      p.weapons[k] = static_cast<int8_t>(value);
    }
    memcpy(p.name, name, sizeof p.name);
    p.seated = true;
    return 0;
  }

  int bot_line(const Token *t, int n) {
    if (header_item("bot"))
      return 1;
    int slot = 0, skill = 0;
    if (n != 3 || !parse_int(t[1], 0, MAX_PLAYERS - 1, slot) || !parse_int(t[2], 0, 2, skill))
      return fail("bot needs a slot of 0 to %d and a skill of 0 to 2", MAX_PLAYERS - 1);
    RecordedPlayer &p = r.players[slot];
    // The player line must therefore stand before its bot line, which is the order
    // write_recording_header uses.
    if (!p.seated)
      return fail("bot %d is not a seated player", slot);
    if (p.bot_skill >= 0)
      return fail("slot %d marked a computer player twice", slot);
    p.bot_skill = static_cast<int8_t>(skill);
    return 0;
  }

  // Only the range is checked here. Player lines may still follow, so the comparison with the
  // seated slots waits for close_header.
  int players_line(const Token *t, int n) {
    if (header_item("players"))
      return 1;
    if (have_count)
      return fail("a second players line");
    int count = 0;
    if (n != 2 || !parse_int(t[1], 1, MAX_PLAYERS, count))
      return fail("players needs a count of 1 to %d", MAX_PLAYERS);
    r.player_count = count;
    have_count = true;
    return 0;
  }

  int local_line(const Token *t, int n) {
    if (header_item("local"))
      return 1;
    if (have_local)
      return fail("a second local line");
    int slot = 0;
    if (n != 2 || !parse_int(t[1], 0, MAX_PLAYERS - 1, slot))
      return fail("local needs a slot of 0 to %d", MAX_PLAYERS - 1);
    r.local_slot = slot;
    have_local = true;
    return 0;
  }

  int game_line(const Token *t, int n) {
    if (header_item("game"))
      return 1;
    if (r.has_game)
      return fail("a second game line");
    int type = 0, teamplay = 0;
    // Both numbers may take the full 32-bit range; this reader gives their values no meaning.
    if (n != 3 || !parse_int(t[1], INT32_MIN, INT32_MAX, type) || !parse_int(t[2], INT32_MIN, INT32_MAX, teamplay))
      return fail("game needs a game type and a teamplay number");
    r.game_type = type;
    r.teamplay = teamplay;
    r.has_game = true;
    return 0;
  }

  // The rest of the line as one text of printable bytes, words joined by one space.
  int text_line(const char *what, const Token *t, int n, bool &have, char (&out)[RECORDING_TEXT_BYTES]) {
    if (header_item(what))
      return 1;
    if (have)
      return fail("a second %s line", what);
    if (n < 2)
      return fail("%s needs a text", what);
    int length = 0;
    for (int k = 1; k < n; k++) {
      // The limit counts the joining space, which precedes each word but the first. Two words of
      // 15 characters make 15 + 1 + 15 = 31 and just fit. Testing before copying keeps `out`
      // within its array, with one byte left for the terminator.
      if (length + (k > 1) + t[k].length > RECORDING_TEXT_BYTES - 1)
        return fail("%s has more than %d characters", what, RECORDING_TEXT_BYTES - 1);
      if (k > 1)
        out[length++] = ' ';
      for (int i = 0; i < t[k].length; i++) {
        unsigned char c = static_cast<unsigned char>(t[k].at[i]);
        if (c < 32 || c >= 127)
          return fail("%s holds a byte that is not printable", what);
        out[length++] = static_cast<char>(c);
      }
    }
    out[length] = 0;
    have = true;
    return 0;
  }

  bool parse_hex32(const Token &t, uint32_t &out) {
    // Exactly eight digits are required, as the writer pads with zeros; they fill the 32 bits
    // without overflow. "0000001f" gives 31.
    if (t.length != 8)
      return false;
    uint32_t v = 0;
    for (int i = 0; i < 8; i++) {
      int d = hex_digit(t.at[i]);
      if (d < 0)
        return false;
      v = v * 16 + static_cast<uint32_t>(d);
    }
    out = v;
    return true;
  }

  int content_line(const Token *t, int n) {
    if (header_item("content"))
      return 1;
    if (r.has_content)
      return fail("a second content line");
    // Parsed into a local value, so a line that fails halfway leaves the recording's fingerprint
    // untouched.
    ContentFingerprint f{};
    if (n != 8 || !parse_hex32(t[1], f.all) || !token_is(t[2], "definitions") || !parse_hex32(t[3], f.definitions) ||
        !token_is(t[4], "rules") || !parse_hex32(t[5], f.rules) || !token_is(t[6], "level") ||
        !parse_hex32(t[7], f.level))
      return fail("content needs ALL definitions D rules R level L, each 8 hex digits");
    r.content = f;
    r.has_content = true;
    return 0;
  }

  // The first exchange or quit ends the header: from there on the count is fixed.
  int close_header() {
    if (in_exchanges)
      return 0;
    int count = count_so_far();
    if (count == 0)
      return fail("no player line before the first exchange");
    // Matters when a players line gave the count: "players 2" with slot 3 seated is refused, since
    // an exchange would have no byte for that slot. A count taken from the seats passes by
    // construction.
    for (int i = count; i < MAX_PLAYERS; i++)
      if (r.players[i].seated)
        return fail("player slot %d is not below the player count %d", i, count);
    r.player_count = count;
    in_exchanges = true;
    return 0;
  }

  int quit_line(const Token *t, int n) {
    if (close_header())
      return 1;
    int slot = 0;
    if (n != 2 || !parse_int(t[1], 0, r.player_count - 1, slot))
      return fail("quit needs a slot below the player count %d", r.player_count);
    // A quit between the first and second exchange lines is stored with exchange 1. The number
    // cannot fall, so `quits` stays in exchange order, which write_recording relies on.
    r.quits.push_back(RecordedQuit{exchanges, slot});
    return 0;
  }

  int exchange_line(const Token *t, int n) {
    if (close_header())
      return 1;
    // Each row must have exactly player_count bytes, because recording_exchange finds row `index`
    // by multiplying.
    if (n - 1 != r.player_count)
      return fail("exchange has %d bytes, the player count is %d", n - 1, r.player_count);
    for (int i = 1; i < n; i++) {
      int hi = t[i].length == 2 ? hex_digit(t[i].at[0]) : -1;
      int lo = t[i].length == 2 ? hex_digit(t[i].at[1]) : -1;
      if (hi < 0 || lo < 0)
        return fail("input byte %d is not two hex digits", i - 1);
      // "7f" gives 7 * 16 + 15 = 127. If a later byte of the line is bad, those before it stay in
      // `inputs` as a part row, which recording_exchange_count drops by its integer division.
      r.inputs.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    exchanges++;
    return 0;
  }

  // Needs n > 0, since it reads t[0]; take_line makes sure of that.
  int line_items(const Token *t, int n) {
    if (token_is(t[0], "exchange"))
      return exchange_line(t, n);
    if (token_is(t[0], "player"))
      return player_line(t, n);
    if (token_is(t[0], "level"))
      return level_line(t, n);
    if (token_is(t[0], "players"))
      return players_line(t, n);
    if (token_is(t[0], "bot"))
      return bot_line(t, n);
    if (token_is(t[0], "local"))
      return local_line(t, n);
    if (token_is(t[0], "quit"))
      return quit_line(t, n);
    if (token_is(t[0], "game"))
      return game_line(t, n);
    if (token_is(t[0], "date"))
      return text_line("date", t, n, have_date, r.date);
    if (token_is(t[0], "version"))
      return text_line("version", t, n, have_version, r.version);
    if (token_is(t[0], "content"))
      return content_line(t, n);
    // The word as it stands, but never a byte that a terminal would act on.
    char word[21];
    int shown = t[0].length < 20 ? t[0].length : 20;
    for (int i = 0; i < shown; i++) {
      unsigned char c = static_cast<unsigned char>(t[0].at[i]);
      word[i] = c < 32 || c >= 127 ? '?' : static_cast<char>(c);
    }
    word[shown] = 0;
    return fail("unknown item '%s'", word);
  }

  // One line, without its '\n'.
  int take_line(const char *text, size_t length) {
    // Blank and comment lines are counted too, so that the number in an error matches the file.
    line++;
    // One '\r' is dropped before the length check, so a file with "\r\n" line ends gets the same
    // limit as one with "\n".
    if (length > 0 && text[length - 1] == '\r')
      length--;
    if (length > static_cast<size_t>(RECORDING_LINE_CHARS))
      return fail("longer than the %d bytes of the longest line a recording has", RECORDING_LINE_CHARS);
    Token tokens[RECORDING_LINE_WORDS];
    int n = recording_words(text, length, tokens, RECORDING_LINE_WORDS);
    if (n < 0)
      return fail("too many words");
    for (int k = 0; k < n; k++)
      if (tokens[k].length > RECORDING_WORD_CHARS)
        return fail("a word longer than %d bytes", RECORDING_WORD_CHARS);
    // No words means a blank line or a comment, which is accepted without effect.
    return n > 0 ? line_items(tokens, n) : 0;
  }

  int finish() {
    // The faults found from here on belong to no single line, so fail is made to leave the number
    // out.
    line = 0;
    if (!have_level)
      return fail("no level line");
    if (close_header())
      return 1;
    if (!have_local)
      return fail("no local line");
    return 0;
  }
};

// Makes `out` usable for parsing whatever it held before. The player reset also puts bot_skill
// back to -1, which bot_line reads as not yet marked. The error becomes empty, and stays so on
// success.
void clear_recording(Recording &out, char *error) {
  out.level[0] = 0;
  for (RecordedPlayer &p : out.players)
    p = RecordedPlayer{};
  out.player_count = 0;
  out.local_slot = 0;
  out.inputs.clear();
  out.quits.clear();
  out.has_game = false;
  out.game_type = 1;
  out.teamplay = 0;
  out.date[0] = 0;
  out.version[0] = 0;
  out.has_content = false;
  out.content = ContentFingerprint{};
  error[0] = 0;
}

} // namespace

int parse_recording(const char *text, size_t size, Recording &out, char error[RECORDING_ERROR_BYTES]) {
  clear_recording(out, error);
  Parser p{out, error};
  size_t at = 0;
  while (at < size) {
    const char *end = static_cast<const char *>(memchr(text + at, '\n', size - at));
    // The last line may lack its '\n' and then runs to the end of the text. Stepping past the
    // missing break puts `at` at size + 1, which ends the loop. A text that does end in '\n'
    // yields no extra empty line.
    size_t length = end ? static_cast<size_t>(end - (text + at)) : size - at;
    if (p.take_line(text + at, length) != 0)
      return 1;
    at += length + 1;
  }
  return p.finish();
}

int read_recording(const char *path, Recording &out, char error[RECORDING_ERROR_BYTES]) {
  FILE *f = fopen(path, "rb");
  if (!f) {
    // Cleared here as well, so that after a failed open the caller does not find an earlier
    // recording in `out`.
    clear_recording(out, error);
    snprintf(error, RECORDING_ERROR_BYTES, "%s", strerror(errno));
    return 1;
  }
  int result = read_recording_stream(f, out, error);
  fclose(f);
  return result;
}

int read_recording_stream(FILE *f, Recording &out, char error[RECORDING_ERROR_BYTES]) {
  clear_recording(out, error);
  // A line at a time: what is held is one chunk and one line, however large the file (a line
  // longer than any the writer makes is refused, not gathered).
  Parser p{out, error};
  // Static, so calls share it: two streams must not be read at the same time from different
  // threads.
  static char chunk[65536];
  char line[RECORDING_LINE_CHARS + 2]; // the longest line, a '\r', and one byte that tells it is longer
  size_t held = 0;
  bool too_long = false;
  int result = 0;
  size_t got;
  while (result == 0 && (got = fread(chunk, 1, sizeof chunk, f)) > 0) {
    size_t at = 0;
    while (result == 0 && at < got) {
      const char *end = static_cast<const char *>(memchr(chunk + at, '\n', got - at));
      size_t length = end ? static_cast<size_t>(end - (chunk + at)) : got - at;
      // A line may span several chunks. Its pieces are gathered in `line` up to the room left;
      // bytes beyond that are dropped and noted in `too_long`, while the search for the line's end
      // goes on.
      size_t room = sizeof line - held;
      size_t kept = length < room ? length : room;
      memcpy(line + held, chunk + at, kept);
      held += kept;
      too_long = too_long || kept < length;
      if (end) {
        // An overlong line is passed with the full buffer size. That is two more than the limit,
        // so take_line refuses it even after dropping a '\r', and the error carries the right line
        // number.
        result = p.take_line(line, too_long ? sizeof line : held);
        held = 0;
        too_long = false;
      }
      at += length + (end ? 1 : 0);
    }
  }
  if (result != 0)
    return 1;
  // fread returns 0 both at the end and on a read error. Asking before the leftover bytes are
  // parsed keeps a line cut off by the error from being judged as the file's last line.
  if (ferror(f)) {
    snprintf(error, RECORDING_ERROR_BYTES, "cannot be read");
    return 1;
  }
  // Handles a last line without '\n'. With nothing held there is no such line, and the line count
  // stays as it is.
  if ((held > 0 || too_long) && p.take_line(line, too_long ? sizeof line : held) != 0)
    return 1;
  return p.finish();
}

void recording_name(const char *name, char out[RECORDING_NAME_WORD_BYTES]) {
  escape_recording_text(name, NAME_CHARS, out);
}

void write_recording_header(FILE *f, const Recording &r) {
  // Sized by recording_text_word_chars for a level name of full length, plus the terminator.
  char level_word[recording_text_word_chars(LEVEL_NAME_CHARS) + 1];
  escape_recording_text(r.level, LEVEL_NAME_CHARS, level_word);
  fprintf(f, "level %s\n", level_word);
  for (int slot = 0; slot < MAX_PLAYERS; slot++) {
    const RecordedPlayer &p = r.players[slot];
    if (!p.seated)
      continue;
    char name[RECORDING_NAME_WORD_BYTES];
    recording_name(p.name, name);
    fprintf(f, "player %d %s %d", slot, name, p.team);
    for (int8_t w : p.weapons)
      fprintf(f, " %d", w);
    fputc('\n', f);
  }
  // A second pass, so that the bot lines follow the player lines; the reader refuses a bot whose
  // slot is not yet seated.
  for (int slot = 0; slot < MAX_PLAYERS; slot++)
    if (r.players[slot].seated && r.players[slot].bot_skill >= 0)
      fprintf(f, "bot %d %d\n", slot, r.players[slot].bot_skill);
  fprintf(f, "players %d\nlocal %d\n", r.player_count, r.local_slot);
  if (r.has_game)
    fprintf(f, "game %d %d\n", r.game_type, r.teamplay);
  // An empty date or version gets no line at all, because the reader refuses either word without a
  // text.
  if (r.date[0])
    fprintf(f, "date %s\n", r.date);
  if (r.version[0])
    fprintf(f, "version %s\n", r.version);
  // The zero padding is required: the reader accepts no fewer than eight digits.
  if (r.has_content)
    fprintf(f, "content %08x definitions %08x rules %08x level %08x\n", r.content.all, r.content.definitions,
            r.content.rules, r.content.level);
}

static_assert(MAX_PLAYERS <= 10, "a quit line's slot is one digit");

// "quit 7", its line break and the terminator take exactly QUIT_LINE_BYTES, 8. A slot of two
// digits would be cut, and snprintf would return a length beyond what was stored.
int format_quit_line(char out[QUIT_LINE_BYTES], int slot) { return snprintf(out, QUIT_LINE_BYTES, "quit %d\n", slot); }

void write_recording_quit(FILE *f, int slot) {
  char line[QUIT_LINE_BYTES];
  fwrite(line, 1, static_cast<size_t>(format_quit_line(line, slot)), f);
}

// "exchange" takes 8 characters and each input 3, a space and two digits. Two inputs make 8 + 6 +
// 1 = 15 with the line break; the returned length leaves out the terminator. The loop stops at
// MAX_PLAYERS even for a larger `count`, which keeps the line inside `out`.
int format_exchange_line(char out[EXCHANGE_LINE_BYTES], const uint8_t *inputs, int count) {
  int n = snprintf(out, EXCHANGE_LINE_BYTES, "exchange");
  for (int i = 0; i < count && i < MAX_PLAYERS; i++)
    n += snprintf(out + n, static_cast<size_t>(EXCHANGE_LINE_BYTES - n), " %02x", inputs[i]);
  out[n++] = '\n';
  out[n] = 0;
  return n;
}

void write_recording_exchange(FILE *f, const uint8_t *inputs, int count) {
  char line[EXCHANGE_LINE_BYTES];
  fwrite(line, 1, static_cast<size_t>(format_exchange_line(line, inputs, count)), f);
}

void write_recording(FILE *f, const Recording &r) {
  write_recording_header(f, r);
  size_t next_quit = 0;
  int exchanges = recording_exchange_count(r);
  // The loop makes one pass more than there are exchanges, for quits recorded after the last one.
  // With two exchanges and quits at 0 and 2, it writes quit, exchange, exchange, quit.
  for (int e = 0; e <= exchanges; e++) {
    // A single cursor runs through the quits, so they must be in exchange order; one out of order
    // would stop the cursor and hold back those after it.
    for (; next_quit < r.quits.size() && r.quits[next_quit].exchange == e; next_quit++)
      write_recording_quit(f, r.quits[next_quit].slot);
    if (e < exchanges)
      write_recording_exchange(f, recording_exchange(r, e), r.player_count);
  }
}
