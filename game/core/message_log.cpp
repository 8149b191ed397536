// The message log: history for tests, standard output, and one sink for the screen.
#include "core/message_log.h"

#include <cstdarg>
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

void log_sanitize_for_terminal(const char *text, char *out, int out_size) {
  if (out_size <= 0)
    return;
  int n = 0;
  for (; text[n] && n < out_size - 1; n++) {
    unsigned char c = static_cast<unsigned char>(text[n]);
    out[n] = (c < 32 || c == 127) ? '?' : static_cast<char>(c);
  }
  out[n] = 0;
}
