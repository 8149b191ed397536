// Texts in a recording (the players' names, the level's name): each written as one word from
// which a reader gets back the very bytes. Header-only: the launcher's watch list reads them too.
//
// The escape: '%' and two hex digits stand for the byte of that value. The writer escapes '%',
// '#' (a comment), '_', every byte of 0x20 and below (blanks, control bytes) and every byte of
// 0x7F and above, in upper-case digits; an empty text is written as a lone '%'. A reader takes
// every other byte as it stands, and a '%' not followed by two hex digits as itself, so that the
// recordings written before the escape still read: they wrote the level as it was, and a name
// with '_' for each blank and control byte, which a reader of a name takes back as a blank.
#pragma once

#include <cstddef>

// The longest word a text of `chars` bytes is written as.
constexpr int recording_text_word_chars(int chars) { return 3 * chars; }

inline bool recording_text_needs_escape(unsigned char c) {
  return c <= 0x20 || c >= 0x7F || c == '%' || c == '#' || c == '_';
}

// Writes the first `chars` bytes of `text` (fewer at its terminator) as a word into `out`, which
// holds recording_text_word_chars(chars) + 1 bytes. Result: the word's length.
inline int escape_recording_text(const char *text, int chars, char *out) {
  static const char digits[] = "0123456789ABCDEF";
  int n = 0;
  for (int i = 0; i < chars && text[i]; i++) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (recording_text_needs_escape(c)) {
      out[n++] = '%';
      out[n++] = digits[c >> 4];
      out[n++] = digits[c & 15];
    } else {
      out[n++] = static_cast<char>(c);
    }
  }
  if (n == 0)
    out[n++] = '%';
  out[n] = 0;
  return n;
}

inline int recording_hex_digit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Reads the word `word` (`length` bytes) back into `out` (`out_size` bytes with the terminator);
// a bare '_' reads as a blank when `underscore_is_blank` (a name). Result: the text's length; -1
// when it does not fit, -2 when it holds a zero byte, which no text can.
inline int unescape_recording_text(const char *word, int length, bool underscore_is_blank, char *out, size_t out_size) {
  if (length == 1 && word[0] == '%') {
    out[0] = 0;
    return 0;
  }
  size_t n = 0;
  for (int i = 0; i < length; i++) {
    int c = static_cast<unsigned char>(word[i]);
    int hi = -1, lo = -1;
    if (c == '%' && i + 2 < length) {
      hi = recording_hex_digit(word[i + 1]);
      lo = recording_hex_digit(word[i + 2]);
    }
    if (hi >= 0 && lo >= 0) {
      c = hi * 16 + lo;
      i += 2;
    } else if (c == '_' && underscore_is_blank) {
      c = ' ';
    }
    if (c == 0)
      return -2;
    if (n + 1 >= out_size)
      return -1;
    out[n++] = static_cast<char>(c);
  }
  out[n] = 0;
  return static_cast<int>(n);
}
