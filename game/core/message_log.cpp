// The message log: history for tests, standard output, and one sink for the screen.
#include "core/message_log.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

struct LogState {
  char lines[LOG_HISTORY_LINES][LOG_LINE_BYTES];
  int first; // index of the oldest kept line
  int count;
  int total;
  bool to_stdout;
  bool echo; // lines the sink shows go to standard output too
  bool (*sink)(const char *text);
};

LogState log_state;

void remember(const char *text) {
  int at = (log_state.first + log_state.count) % LOG_HISTORY_LINES;
  if (log_state.count == LOG_HISTORY_LINES)
    log_state.first = (log_state.first + 1) % LOG_HISTORY_LINES;
  else
    log_state.count++;
  // Cut to the history's line width on purpose; a plain bounded copy says so to the compiler.
  size_t n = strnlen(text, LOG_LINE_BYTES - 1);
  memcpy(log_state.lines[at], text, n);
  log_state.lines[at][n] = 0;
  log_state.total++;
}

void print_to_stdout(const char *text) {
  char clean[1024];
  log_sanitize_for_terminal(text, clean, sizeof clean);
  fputs(clean, stdout);
  fputc('\n', stdout);
  fflush(stdout);
}

} // namespace

void log_print(const char *text) {
  if (!text)
    text = "";
  remember(text);
  if (log_state.to_stdout || !log_state.sink || !log_state.sink(text) || log_state.echo)
    print_to_stdout(text);
}

void log_printf(const char *format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  log_print(line);
}

void log_set_stdout(bool on) { log_state.to_stdout = on; }

void log_set_sink(bool (*sink)(const char *text)) { log_state.sink = sink; }

void log_set_echo(bool on) { log_state.echo = on; }

int log_history_count() { return log_state.count; }

const char *log_history_line(int index) {
  if (index < 0 || index >= log_state.count)
    return "";
  return log_state.lines[(log_state.first + index) % LOG_HISTORY_LINES];
}

int log_total_lines() { return log_state.total; }

void log_reset() { log_state = LogState{}; }

namespace {

// The length of the UTF-8 sequence that begins `text` and encodes a character from U+00A0 on
// (C1 controls, overlong forms and surrogates are no such sequence), or 0.
int utf8_printable_length(const unsigned char *text) {
  unsigned char c = text[0];
  int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
  if (length == 0 || c > 0xF4)
    return 0;
  uint32_t code = c & (0x7F >> length);
  for (int i = 1; i < length; i++) {
    if ((text[i] & 0xC0) != 0x80) // the terminator too
      return 0;
    code = code << 6 | (text[i] & 0x3F);
  }
  static const uint32_t lowest[] = {0, 0, 0xA0, 0x800, 0x10000};
  if (code < lowest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    return 0;
  return length;
}

} // namespace

void log_sanitize_for_terminal(const char *text, char *out, int out_size) {
  if (out_size <= 0)
    return;
  const unsigned char *in = reinterpret_cast<const unsigned char *>(text);
  int n = 0;
  while (*in && n < out_size - 1) {
    int length = utf8_printable_length(in);
    if (length > 0) {
      if (n + length > out_size - 1)
        break; // a character is copied whole or not at all
      memcpy(out + n, in, static_cast<size_t>(length));
      n += length;
      in += length;
      continue;
    }
    unsigned char c = *in++;
    // C0 and C1 controls and DEL are what start a terminal's sequences. A byte from 0xA0 on that is
    // no UTF-8 is a Latin-1 letter (the game's names are Latin-1); a UTF-8 terminal shows it as
    // one unknown character and acts on nothing.
    bool control = c < 32 || c == 127 || (c >= 0x80 && c < 0xA0);
    out[n++] = control ? '?' : static_cast<char>(c);
    // A C1 control written as UTF-8 (0xC2 0x80 to 0xC2 0x9F) is a control too: both bytes go.
    if (c == 0xC2 && *in >= 0x80 && *in < 0xA0) {
      out[n - 1] = '?';
      in++;
    }
  }
  out[n] = 0;
}
