// The three lines of its own that the stream a server sends its watchers carries besides the
// recording's (net/watchers describes the stream). They are comments, so a recording reader skips
// them and a watcher's stream, kept as it came, is a recording.
#pragma once

constexpr const char *WATCH_HEADER_END = "# watch: match\n"; // every line before it is the header
constexpr const char *WATCH_END = "# watch: end\n";          // the match is over; the server closes
constexpr const char *WATCH_FULL = "# watch: full\n";        // no room for this watcher; closed
