// Reading a recording as it arrives.
#include "record/live_recording.h"

#include "core/watch_stream.h"

#include <cstdio>
#include <cstring>

namespace {

// Whether `line` (without its line break) is the stream's line `marker` (with its line break).
bool is_line(const std::string &line, const char *marker) {
  // The marker's own line break is left out of the comparison, as `line` has lost its own.
  size_t n = strlen(marker) - 1;
  return line.size() == n && memcmp(line.data(), marker, n) == 0;
}

// The exchanges and departures of `lines`, checked as the rest of the header's recording, added.
int take_lines(LiveRecording &l, const std::string &lines, char error[RECORDING_ERROR_BYTES]) {
  static Recording more;
  // The header goes in front again because the parser takes a whole recording; exchanges in `more`
  // are thus numbered from 0.
  std::string text = l.header + lines;
  if (parse_recording(text.data(), text.size(), more, error) != 0)
    return 1;
  Recording &r = l.recording;
  int32_t base = recording_exchange_count(r);
  // Checked before anything is added, so a refused batch leaves the recording as it was. With a
  // limit of 1000 and 990 held, 10 more are taken and 11 are not.
  if (recording_exchange_count(more) > l.max_exchanges - base) {
    snprintf(error, RECORDING_ERROR_BYTES, "a match longer than %d exchanges", l.max_exchanges);
    return 1;
  }
  r.inputs.insert(r.inputs.end(), more.inputs.begin(), more.inputs.end());
  // `base` was counted before the inputs went in: with 100 exchanges held, a departure at 3 in
  // this batch becomes 103.
  for (const RecordedQuit &q : more.quits)
    r.quits.push_back(RecordedQuit{base + q.exchange, q.slot});
  return 0;
}

} // namespace

int live_recording_feed(LiveRecording &l, const char *bytes, size_t n, char error[RECORDING_ERROR_BYTES]) {
  error[0] = 0;
  if (l.ended || l.refused)
    return 0;
  std::string lines; // the whole lines after the header, taken together
  for (size_t i = 0; i < n; i++) {
    if (bytes[i] != '\n') {
      // An unfinished line is kept from one call to the next, so this limit bounds what a stream
      // without line breaks can pile up.
      if (l.partial.size() >= static_cast<size_t>(LIVE_LINE_BYTES)) {
        snprintf(error, RECORDING_ERROR_BYTES, "a line longer than %d bytes", LIVE_LINE_BYTES);
        return 1;
      }
      l.partial += bytes[i];
      continue;
    }
    std::string line;
    // The swap also leaves `partial` empty for the next line.
    line.swap(l.partial);
    if (!l.header_complete) {
      if (is_line(line, WATCH_FULL)) {
        l.refused = true;
        return 0;
      }
      if (is_line(line, WATCH_HEADER_END)) {
        if (parse_recording(l.header.data(), l.header.size(), l.recording, error) != 0)
          return 1;
        l.header_complete = true;
        continue;
      }
      if (l.header.size() + line.size() + 1 > static_cast<size_t>(LIVE_HEADER_BYTES)) {
        snprintf(error, RECORDING_ERROR_BYTES, "a header longer than %d bytes", LIVE_HEADER_BYTES);
        return 1;
      }
      l.header += line;
      l.header += '\n';
      continue;
    }
    if (is_line(line, WATCH_END)) {
      l.ended = true;
      // Leaves only the loop, so that lines that came before the end marker in the same bytes are
      // still taken below.
      break;
    }
    lines += line;
    lines += '\n';
  }
  if (!lines.empty())
    return take_lines(l, lines, error);
  return 0;
}
