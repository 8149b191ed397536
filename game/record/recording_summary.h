// What a list of recordings shows of one (level, players, date, length), read a line at a time,
// and the facts of the format that the game and the launcher both rely on: how a line splits into
// words, the file names the game gives its recordings, and how many frames the exchanges make.
// Header-only: the launcher, which links nothing of the game, reads recordings with it too.
#pragma once

#include "core/limits.h"
#include "record/recording_text.h"

#include <cstddef>
#include <cstring>

// One word of a line. Words are separated by blanks (space, tab, carriage return); '#' ends the
// words of a line (a comment follows).
struct RecordingWord {
  const char *at;
  int length;
};

// "exchange" and eight bytes is the longest line of words a recording holds.
constexpr int RECORDING_LINE_WORDS = 2 + MAX_PLAYERS;
// The longest word a reader takes.
constexpr int RECORDING_WORD_CHARS = 64;
static_assert(recording_text_word_chars(NAME_CHARS) <= RECORDING_WORD_CHARS &&
              recording_text_word_chars(LEVEL_NAME_CHARS) <= RECORDING_WORD_CHARS);

// The longest line the writer makes, without its line break: a player line of a name whose every
// byte is escaped, and -128 for the team and each weapon ("player 7 NAME -128 -128 ...").
// Readers refuse a longer line rather than hold it: a recording is outside input.
constexpr int RECORDING_LINE_CHARS = 7 + 2 + recording_text_word_chars(NAME_CHARS) + (1 + WEAPON_SLOTS) * 5;
static_assert(RECORDING_LINE_CHARS >= 6 + recording_text_word_chars(LEVEL_NAME_CHARS) && // the level line
              RECORDING_LINE_CHARS >= 8 + 3 * MAX_PLAYERS &&                             // an exchange
              RECORDING_LINE_CHARS >= 67 &&                                              // the content line
              RECORDING_LINE_CHARS >= 5 + 11 + 1 + 11);                                  // game TYPE TEAMPLAY

inline bool recording_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits `line` (`length` bytes, without its '\n') into at most `max` words. Result: the count, or
// -1 when the line holds more than `max` words.
inline int recording_words(const char *line, size_t length, RecordingWord *out, int max) {
  int n = 0;
  size_t i = 0;
  while (i < length && line[i] != '#') {
    if (recording_blank(line[i])) {
      i++;
      continue;
    }
    size_t start = i;
    while (i < length && !recording_blank(line[i]) && line[i] != '#')
      i++;
    if (n == max)
      return -1;
    out[n++] = RecordingWord{line + start, static_cast<int>(i - start)};
  }
  return n;
}

inline bool recording_word_is(const RecordingWord &w, const char *word) {
  return static_cast<size_t>(w.length) == strlen(word) && memcmp(w.at, word, static_cast<size_t>(w.length)) == 0;
}

// A recording of E exchanges runs 2E + 1 frames: frame 0, then two frames per exchange.
constexpr int recording_frames(int exchanges) { return 2 * exchanges + 1; }

// The game names each recording "YYYY-MM-DD_HH-MM-SS_LEVEL.rec", the local time at the match start.
constexpr char RECORDING_FILE_SUFFIX[] = ".rec";
constexpr char RECORDING_NAME_SHAPE[] = "0000-00-00_00-00-00_";             // '0' a digit, else that very byte
constexpr int RECORDING_NAME_STAMP_CHARS = sizeof RECORDING_NAME_SHAPE - 2; // without the last '_'
// "YYYY-MM-DD HH:MM:SS" and its terminator.
constexpr int RECORDING_DATE_BYTES = 20;

// Whether `name` (`length` bytes) begins as the game's file names do.
inline bool recording_name_has_stamp(const char *name, size_t length) {
  if (length < sizeof RECORDING_NAME_SHAPE - 1)
    return false;
  for (size_t i = 0; i + 1 < sizeof RECORDING_NAME_SHAPE; i++) {
    bool digit = name[i] >= '0' && name[i] <= '9';
    if (RECORDING_NAME_SHAPE[i] == '0' ? !digit : name[i] != RECORDING_NAME_SHAPE[i])
      return false;
  }
  return true;
}

// Whether a file name (no folder) has the shape of the names the game gives its recordings.
inline bool is_recording_file_name(const char *name) {
  size_t length = strlen(name), suffix = sizeof RECORDING_FILE_SUFFIX - 1;
  return length >= sizeof RECORDING_NAME_SHAPE - 1 + 1 + suffix && recording_name_has_stamp(name, length) &&
         strcmp(name + length - suffix, RECORDING_FILE_SUFFIX) == 0;
}

// The date a file name made by the game carries, as "YYYY-MM-DD HH:MM:SS"; false (and "") when
// the name does not begin that way.
inline bool recording_file_date(const char *name, size_t length, char out[RECORDING_DATE_BYTES]) {
  out[0] = 0;
  if (!recording_name_has_stamp(name, length))
    return false;
  memcpy(out, name, RECORDING_NAME_STAMP_CHARS);
  out[10] = ' ';
  out[13] = ':';
  out[16] = ':';
  out[RECORDING_NAME_STAMP_CHARS] = 0;
  return true;
}

// What a list shows of one recording: the texts as the game reads them back (the escape undone).
struct RecordingSummary {
  char level[LEVEL_NAME_BYTES] = "";
  bool seated[MAX_PLAYERS] = {};
  char names[MAX_PLAYERS][NAME_BYTES] = {};
  char date[RECORDING_WORD_CHARS + 1] = ""; // the date line's words, joined by one blank
  int exchanges = 0;
  int lines = 0;
  int long_line = 0; // the first line longer than RECORDING_LINE_CHARS (no line after it is read), or 0
};

// Takes in one line of a recording (`length` bytes, without its '\n'). Lines it does not know, and
// texts the game would refuse, are passed over: the list shows what it can.
inline void recording_summary_line(RecordingSummary &s, const char *line, size_t length) {
  if (s.long_line)
    return;
  s.lines++;
  if (length > 0 && line[length - 1] == '\r')
    length--;
  if (length > static_cast<size_t>(RECORDING_LINE_CHARS)) {
    s.long_line = s.lines;
    return;
  }
  RecordingWord w[RECORDING_LINE_WORDS];
  int n = recording_words(line, length, w, RECORDING_LINE_WORDS);
  if (n < 1)
    return;
  if (recording_word_is(w[0], "exchange")) {
    s.exchanges++;
  } else if (recording_word_is(w[0], "level") && n == 2) {
    if (unescape_recording_text(w[1].at, w[1].length, false, s.level, sizeof s.level) < 0)
      s.level[0] = 0;
  } else if (recording_word_is(w[0], "player") && n >= 3 && w[1].length == 1 && w[1].at[0] >= '0' &&
             w[1].at[0] < '0' + MAX_PLAYERS) {
    int slot = w[1].at[0] - '0';
    s.seated[slot] = unescape_recording_text(w[2].at, w[2].length, true, s.names[slot], sizeof s.names[slot]) >= 0;
  } else if (recording_word_is(w[0], "date") && n >= 2) {
    // The words joined by one blank, as the game reads the line.
    size_t at = 0;
    for (int k = 1; k < n; k++) {
      if (at + static_cast<size_t>(w[k].length) + 2 > sizeof s.date)
        break;
      if (k > 1)
        s.date[at++] = ' ';
      memcpy(s.date + at, w[k].at, static_cast<size_t>(w[k].length));
      at += static_cast<size_t>(w[k].length);
    }
    s.date[at] = 0;
  }
}

// Whether the summary is of a recording the game can read as far as the list looks: it names a
// level, seats a player, and has no line longer than a recording's.
inline bool recording_summary_complete(const RecordingSummary &s) {
  if (!s.level[0] || s.long_line)
    return false;
  for (bool seated : s.seated)
    if (seated)
      return true;
  return false;
}
