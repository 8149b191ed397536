// Recordings of a match: the seated players and every input exchange, as text, read and written.
//
// One item per line; '#' starts a comment; blank lines are ignored.
//   level NAME                                the level's directory name
//   player SLOT NAME TEAM W0 W1 W2 W3 W4      one per slot in the game at the start
//   bot SLOT SKILL                            that seated slot is a computer player (skill 0 to
//                                             2); the world does not depend on it
//   players COUNT                             player_count (absent: highest player slot + 1)
//   local SLOT                                the recording peer's own slot
//   quit SLOT                                 that player left during the next exchange
//   exchange B0 B1 ...                        two-digit hex input bytes of slots 0 to COUNT - 1,
//                                             one line per exchange (frames 1, 3, 5, ...)
// Header lines written since, each optional, so that older recordings still read:
//   game TYPE TEAMPLAY                        the game type and teamplay the match was played with
//   date YYYY-MM-DD HH:MM:SS                  when it began, local time
//   version TEXT                              the program that recorded it
//   content ALL definitions D rules R level L the content fingerprint, 8 hex digits each
// Names and the level are one word each, escaped as record/recording_text.h says, so that they
// read back byte for byte. No line is longer than RECORDING_LINE_CHARS (record/recording_summary.h);
// a reader refuses a longer one.
#pragma once

#include "core/limits.h"
#include "record/content_fingerprint.h"
#include "record/recording_summary.h"
#include "record/recording_text.h"

#include <cstdint>
#include <cstdio>
#include <vector>

struct RecordedPlayer {
  bool seated;
  char name[NAME_BYTES];
  int8_t team;
  int8_t weapons[WEAPON_SLOTS];
  int8_t bot_skill = -1; // a computer player's skill, 0 to 2; -1 for a person
};

// A departure: `slot` left during exchange number `exchange` (0 = the first), before that
// exchange's frame was run.
struct RecordedQuit {
  int32_t exchange;
  int32_t slot;
};

constexpr int RECORDING_TEXT_BYTES = 32;

struct Recording {
  char level[LEVEL_NAME_BYTES];
  RecordedPlayer players[MAX_PLAYERS];
  int32_t player_count; // 1 to MAX_PLAYERS
  int32_t local_slot;
  // player_count bytes per exchange, exchange after exchange.
  std::vector<uint8_t> inputs;
  std::vector<RecordedQuit> quits; // in exchange order
  bool has_game = false;           // the game line: without it the replaying folder's settings stand
  int32_t game_type = 1;
  int32_t teamplay = 0;
  char date[RECORDING_TEXT_BYTES] = "";    // "" when not recorded
  char version[RECORDING_TEXT_BYTES] = ""; // "" when not recorded
  bool has_content = false;
  ContentFingerprint content{};
};

constexpr int RECORDING_ERROR_BYTES = 160;

inline int recording_exchange_count(const Recording &r) {
  return r.player_count > 0 ? static_cast<int>(r.inputs.size()) / r.player_count : 0;
}
// The input table of exchange `index` (player_count bytes).
inline const uint8_t *recording_exchange(const Recording &r, int index) {
  return r.inputs.data() + static_cast<size_t>(index) * static_cast<size_t>(r.player_count);
}

// Parses a whole recording held in `text` (`size` bytes; need not be terminated). Result 0, or
// 1 with a one-line reason, naming the line, in `error` (its bytes safe to print).
int parse_recording(const char *text, size_t size, Recording &out, char error[RECORDING_ERROR_BYTES]);
// Reads and parses the file at `path` as a stream, a line at a time. Result 0, or 1 with the
// reason in `error`.
int read_recording(const char *path, Recording &out, char error[RECORDING_ERROR_BYTES]);
// The same from an open file, from where it stands to its end.
int read_recording_stream(FILE *f, Recording &out, char error[RECORDING_ERROR_BYTES]);

// A name as the recording writes it: one word, escaped.
constexpr int RECORDING_NAME_WORD_BYTES = recording_text_word_chars(NAME_CHARS) + 1;
void recording_name(const char *name, char out[RECORDING_NAME_WORD_BYTES]);

// Writers of the lines, each ending with a line break.
void write_recording_header(FILE *f, const Recording &r);
void write_recording_quit(FILE *f, int slot);
// A quit line of `slot` (0 to MAX_PLAYERS - 1) into `out` (with its line break and a terminator);
// its length.
constexpr int QUIT_LINE_BYTES = 8;
int format_quit_line(char out[QUIT_LINE_BYTES], int slot);
void write_recording_exchange(FILE *f, const uint8_t *inputs, int count);
// An exchange line into `out` (with its line break and a terminator); its length.
constexpr int EXCHANGE_LINE_BYTES = 9 + 3 * MAX_PLAYERS + 2;
int format_exchange_line(char out[EXCHANGE_LINE_BYTES], const uint8_t *inputs, int count);
// One exchange of a match as written while it is played: a quit line for each player who left
// during it, then its exchange line.
constexpr int EXCHANGE_LINES_BYTES = MAX_PLAYERS * QUIT_LINE_BYTES + EXCHANGE_LINE_BYTES;
// The whole recording, as write_recording_header and the quit and exchange lines in order.
void write_recording(FILE *f, const Recording &r);
