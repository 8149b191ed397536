// The eight-line message log strip shown below the view.
#pragma once

constexpr int LOG_STRIP_LINE_Y = 44; // the newest line's top row

// Scrolls the strip up one line and draws `text` as the newest line.
// Result false when there is no strip (no graphics), true otherwise.
bool log_strip_append(const char *text);
// Empties the strip: the lines shown so far leave it (the log's history keeps them).
void log_strip_clear();
// Watching a recording keeps the strip's bottom line for its progress line: while on, a line is
// added above it and the bottom line stays empty.
void log_strip_keep_bottom_line(bool on);
