// Reading and writing recordings. A recording is outside input (a bug report, a hand-edited
// file): every line, count, slot and byte is checked here, once, so the replay can trust it.
#include "record/recording.h"

#include "content/level.h"
#include "record/recording_summary.h"

#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstring>

namespace {

using Token = RecordingWord;

bool token_is(const Token &t, const char *word) { return recording_word_is(t, word); }

// A decimal integer within [low, high]; false for anything else (signs other than one leading
// '-', other characters, too many digits).
bool parse_int(const Token &t, int low, int high, int &out) {
  int i = 0;
  bool negative = false;
  if (t.length > 0 && t.at[0] == '-') {
    negative = true;
    i = 1;
  }
  if (i == t.length || t.length - i > 6)
    return false;
  int value = 0;
  for (; i < t.length; i++) {
    if (t.at[i] < '0' || t.at[i] > '9')
      return false;
    value = value * 10 + (t.at[i] - '0');
  }
  if (negative)
    value = -value;
  if (value < low || value > high)
    return false;
  out = value;
  return true;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

struct Parser {
  Recording &r;
  char *error;
  int line = 0;
  bool have_level = false, have_count = false, have_local = false, in_exchanges = false;
  bool have_date = false, have_version = false;
  int exchanges = 0;

  int fail(const char *format, ...) __attribute__((format(printf, 2, 3))) {
    char reason[RECORDING_ERROR_BYTES - 24];
    va_list args;
    va_start(args, format);
    vsnprintf(reason, sizeof reason, format, args);
    va_end(args);
    if (line > 0)
      snprintf(error, RECORDING_ERROR_BYTES, "line %d: %.*s", line, RECORDING_ERROR_BYTES - 24, reason);
    else // what is missing at the end
      snprintf(error, RECORDING_ERROR_BYTES, "%s", reason);
    return 1;
  }

  int header_item(const char *what) {
    if (in_exchanges)
      return fail("%s after the first exchange", what);
    return 0;
  }

  // The count in force: the players line, else the highest seated slot + 1.
  int count_so_far() const {
    if (have_count)
      return r.player_count;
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
    if (n != 2 || t[1].length > LEVEL_NAME_CHARS)
      return fail("level needs one name of 1 to %d characters", LEVEL_NAME_CHARS);
    memcpy(r.level, t[1].at, static_cast<size_t>(t[1].length));
    r.level[t[1].length] = 0;
    if (!level_name_is_safe(r.level))
      return fail("'%s' cannot name a level", r.level);
    have_level = true;
    return 0;
  }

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
    if (t[2].length > NAME_CHARS)
      return fail("a name has at most %d characters", NAME_CHARS);
    for (int i = 0; i < t[2].length; i++)
      if (static_cast<unsigned char>(t[2].at[i]) < 32 || t[2].at[i] == 127)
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
    memcpy(p.name, t[2].at, static_cast<size_t>(t[2].length));
    p.name[t[2].length] = 0;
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
    if (!p.seated)
      return fail("bot %d is not a seated player", slot);
    if (p.bot_skill >= 0)
      return fail("slot %d marked a computer player twice", slot);
    p.bot_skill = static_cast<int8_t>(skill);
    return 0;
  }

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
    if (n != 3 || !parse_int(t[1], -999999, 999999, type) || !parse_int(t[2], -999999, 999999, teamplay))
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
    r.quits.push_back(RecordedQuit{exchanges, slot});
    return 0;
  }

  int exchange_line(const Token *t, int n) {
    if (close_header())
      return 1;
    if (n - 1 != r.player_count)
      return fail("exchange has %d bytes, the player count is %d", n - 1, r.player_count);
    for (int i = 1; i < n; i++) {
      int hi = t[i].length == 2 ? hex_digit(t[i].at[0]) : -1;
      int lo = t[i].length == 2 ? hex_digit(t[i].at[1]) : -1;
      if (hi < 0 || lo < 0)
        return fail("input byte %d is not two hex digits", i - 1);
      r.inputs.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    exchanges++;
    return 0;
  }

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

  int finish() {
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

} // namespace

int parse_recording(const char *text, size_t size, Recording &out, char error[RECORDING_ERROR_BYTES]) {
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
  Parser p{out, error};
  size_t at = 0;
  while (at < size) {
    p.line++;
    size_t end = at;
    while (end < size && text[end] != '\n')
      end++;
    Token tokens[RECORDING_LINE_WORDS];
    int n = recording_words(text + at, end - at, tokens, RECORDING_LINE_WORDS);
    if (n < 0)
      return p.fail("too many words");
    for (int k = 0; k < n; k++)
      if (tokens[k].length > RECORDING_WORD_CHARS)
        return p.fail("a word longer than %d bytes", RECORDING_WORD_CHARS);
    if (n > 0 && p.line_items(tokens, n) != 0)
      return 1;
    at = end + 1;
  }
  return p.finish();
}

int read_recording(const char *path, Recording &out, char error[RECORDING_ERROR_BYTES]) {
  FILE *f = fopen(path, "rb");
  if (!f) {
    snprintf(error, RECORDING_ERROR_BYTES, "%s", strerror(errno));
    return 1;
  }
  std::vector<char> text;
  char chunk[65536];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, f)) > 0)
    text.insert(text.end(), chunk, chunk + got);
  bool failed = ferror(f) != 0;
  fclose(f);
  if (failed) {
    snprintf(error, RECORDING_ERROR_BYTES, "cannot be read");
    return 1;
  }
  return parse_recording(text.data(), text.size(), out, error);
}

void recording_name(const char *name, char out[NAME_BYTES]) {
  int i = 0;
  for (; i < NAME_CHARS && name[i]; i++) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    out[i] = (c <= 32 || c == 127) ? '_' : name[i];
  }
  if (i == 0)
    out[i++] = '_';
  out[i] = 0;
}

void write_recording_header(FILE *f, const Recording &r) {
  fprintf(f, "level %s\n", r.level);
  for (int slot = 0; slot < MAX_PLAYERS; slot++) {
    const RecordedPlayer &p = r.players[slot];
    if (!p.seated)
      continue;
    char name[NAME_BYTES];
    recording_name(p.name, name);
    fprintf(f, "player %d %s %d", slot, name, p.team);
    for (int8_t w : p.weapons)
      fprintf(f, " %d", w);
    fputc('\n', f);
  }
  for (int slot = 0; slot < MAX_PLAYERS; slot++)
    if (r.players[slot].seated && r.players[slot].bot_skill >= 0)
      fprintf(f, "bot %d %d\n", slot, r.players[slot].bot_skill);
  fprintf(f, "players %d\nlocal %d\n", r.player_count, r.local_slot);
  if (r.has_game)
    fprintf(f, "game %d %d\n", r.game_type, r.teamplay);
  if (r.date[0])
    fprintf(f, "date %s\n", r.date);
  if (r.version[0])
    fprintf(f, "version %s\n", r.version);
  if (r.has_content)
    fprintf(f, "content %08x definitions %08x rules %08x level %08x\n", r.content.all, r.content.definitions,
            r.content.rules, r.content.level);
}

void write_recording_quit(FILE *f, int slot) { fprintf(f, "quit %d\n", slot); }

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
  for (int e = 0; e <= exchanges; e++) {
    for (; next_quit < r.quits.size() && r.quits[next_quit].exchange == e; next_quit++)
      write_recording_quit(f, r.quits[next_quit].slot);
    if (e < exchanges)
      write_recording_exchange(f, recording_exchange(r, e), r.player_count);
  }
}
