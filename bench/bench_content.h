// The benchmarks' start: Allegro without a display, the shipped content loaded from the source
// tree, and the log's lines (kills, start-up) sent nowhere, since a benchmark prints only its
// figures.
#pragma once

#include "core/headless.h"
#include "core/message_log.h"
#include "record/replay.h"

#include <unistd.h>

#include <cstdio>

// Once per process: whether the content is loaded (the reason on standard error when not).
inline bool bench_load_content() {
  static int state = 0; // 0 not tried, 1 loaded, 2 failed
  if (state == 0) {
    state = 2;
    char error[RECORDING_ERROR_BYTES] = "";
    if (start_allegro_headless() != 0)
      fprintf(stderr, "no headless Allegro\n");
    else if (chdir(GRUBO_CONTENT_DIR) != 0)
      perror(GRUBO_CONTENT_DIR);
    else if (replay_load_content(error) != 0)
      fprintf(stderr, "%s\n", error);
    else
      state = 1;
    log_set_sink([](const char *) { return true; });
  }
  return state == 1;
}
