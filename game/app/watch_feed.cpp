// A server's match, as the recording its watchers are sent.
#include "app/watch_feed.h"

#include "core/settings.h"
#include "net/watchers.h"
#include "record/recorder.h"
#include "record/recording.h"
#include "world/game_state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// The seats after the last frame: a seat emptied since was left during the exchange.
KeptSeats seats;

} // namespace

int32_t watch_release_frame(int32_t frame, int delay_seconds, int fps) {
  if (delay_seconds <= 0)
    return 0;
  // Holding frame f's exchange a watcher runs f and f + 1; a player is at least at the server's
  // frame - 2.
  return frame + 4 + delay_seconds * fps;
}

void watch_feed_start_match() {
  time_t seconds = time(nullptr);
  struct tm now;
  localtime_r(&seconds, &now);
  static Recording header;
  fill_match_header(header, now);
  char *text = nullptr;
  size_t length = 0;
  FILE *f = open_memstream(&text, &length);
  if (f) {
    write_recording_header(f, header);
    fputs(WATCH_HEADER_END, f);
    fclose(f);
    watchers_append(text, static_cast<int>(length), 0);
  }
  free(text);
  keep_seats(seats);
}

void watch_feed_frame(const uint8_t *inputs) {
  if (game.frame_counter % 2 != 0) {
    char lines[EXCHANGE_LINES_BYTES];
    int n = format_exchange_lines(lines, seats, inputs);
    watchers_append(lines, n, watch_release_frame(game.frame_counter, settings.WatchDelay, effective_fps()));
  }
  keep_seats(seats);
  watchers_service();
}
