// What a list of recordings shows of one (level, players, date, length), read a line at a time,
// and the facts of the format that the game and the launcher both rely on: how a line splits into
// words, the file names the game gives its recordings, and how many frames the exchanges make.
// Header-only: the launcher, which links nothing of the game, reads recordings with it too.
#pragma once

#include "core/limits.h"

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

// What a list shows of one recording. Texts are the words as the file holds them.
struct RecordingSummary {
  char level[RECORDING_WORD_CHARS + 1] = "";
  bool seated[MAX_PLAYERS] = {};
  char names[MAX_PLAYERS][RECORDING_WORD_CHARS + 1] = {};
  char date[RECORDING_WORD_CHARS + 1] = ""; // the date line's words, joined by one blank
  int exchanges = 0;
};

// Takes in one line of a recording (`length` bytes, without its '\n'). Lines it does not know, and
// words too long for the summary, are passed over: the list shows what it can.
inline void recording_summary_line(RecordingSummary &s, const char *line, size_t length) {
  RecordingWord w[RECORDING_LINE_WORDS];
  int n = recording_words(line, length, w, RECORDING_LINE_WORDS);
  if (n < 1)
    return;
  auto copy = [](char *to, size_t size, const RecordingWord &from) {
    if (static_cast<size_t>(from.length) >= size)
      return false;
    memcpy(to, from.at, static_cast<size_t>(from.length));
    to[from.length] = 0;
    return true;
  };
  if (recording_word_is(w[0], "exchange")) {
    s.exchanges++;
  } else if (recording_word_is(w[0], "level") && n == 2) {
    copy(s.level, sizeof s.level, w[1]);
  } else if (recording_word_is(w[0], "player") && n >= 3 && w[1].length == 1 && w[1].at[0] >= '0' &&
             w[1].at[0] < '0' + MAX_PLAYERS) {
    int slot = w[1].at[0] - '0';
    s.seated[slot] = copy(s.names[slot], sizeof s.names[slot], w[2]);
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

// Whether the summary is of a recording: it names a level and seats a player.
inline bool recording_summary_complete(const RecordingSummary &s) {
  if (!s.level[0])
    return false;
  for (bool seated : s.seated)
    if (seated)
      return true;
  return false;
}
