// A recording that arrives as a stream, as a server sends it to its watchers (net/watchers): the
// header, the line that ends it, then exchanges and departures as the match goes on. It is taken
// in pieces of any size, a line once it is whole, and checked by the recording's own reader.
#pragma once

#include "record/recording.h"

#include <cstddef>
#include <string>

// A longer line is no recording's (the longest, an exchange of eight, has 33 bytes).
constexpr int LIVE_LINE_BYTES = 256;
// Nor is a longer header (eight players, a bot line each, and the rest).
constexpr int LIVE_HEADER_BYTES = 4096;
// Nor a longer match: over two days at 40 frames a second, 32 MB of inputs for eight players. A
// server that streams exchanges without end would otherwise fill the watcher's memory and disk.
constexpr int32_t LIVE_EXCHANGES_MAX = 4000000;

struct LiveRecording {
  Recording recording; // the header once complete, then each exchange and departure
  bool header_complete = false;
  bool ended = false;   // the server said the match is over
  bool refused = false; // the server had no room for another watcher
  std::string header;   // the header's lines
  std::string partial;  // the start of a line not yet whole
  int32_t max_exchanges = LIVE_EXCHANGES_MAX;
};

// Takes `n` more bytes. Result 0, or 1 with the reason in `error`; after a failure, or once the
// match has ended or the watcher was refused, nothing more is taken.
int live_recording_feed(LiveRecording &l, const char *bytes, size_t n, char error[RECORDING_ERROR_BYTES]);
