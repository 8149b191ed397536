// The message log: every event line of the game goes through log_print.
#pragma once

constexpr int LOG_HISTORY_LINES = 128;
constexpr int LOG_LINE_BYTES = 160;

// Appends one line (no trailing line break). The line goes to the sink (the screen's log strip
// plugs in there); with no sink, or on a dedicated server, to standard output. Every line is
// also kept in a short history that tests read.
void log_print(const char *text);
void log_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Dedicated server: lines go to standard output, one per call, flushed at once.
void log_set_stdout(bool on);
// Where lines are shown. The sink returns false when it cannot show the line (it then goes to
// standard output). Null: no sink.
void log_set_sink(bool (*sink)(const char *text));
// Lines the sink shows go to standard output as well (a playing peer's log for a terminal or a
// bug report).
void log_set_echo(bool on);

// The history, oldest first: the last LOG_HISTORY_LINES lines, each cut to LOG_LINE_BYTES - 1.
int log_history_count();
const char *log_history_line(int index);
// Number of lines printed since the last reset (also those pushed out of the history).
int log_total_lines();
// Empties the history and returns to the default destination.
void log_reset();

// Copies `text` for a terminal, the one way every text from outside (names, chat lines, levels,
// what a recording or a peer says) is printed: every control byte (below 32, 127, and the C1
// controls 0x80 to 0x9F, also written as UTF-8) becomes '?', so that no such text can send a
// terminal a control sequence. UTF-8 characters are kept whole (a cut never splits one).
void log_sanitize_for_terminal(const char *text, char *out, int out_size);
