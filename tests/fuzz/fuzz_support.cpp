// Headless set-up, state resets and the clock of the network fuzz targets.
#include "fuzz_support.h"

#include "content/player_profile.h"
#include "core/headless.h"
#include "core/message_log.h"
#include "core/session.h"
#include "core/settings.h"
#include "net/net_reset.h"
#include "world/game_state.h"

#include "app/chat_editor.h"

#include <allegro.h>

#include <cstdio>
#include <cstring>

void fuzz_init_once() {
  static bool done = false;
  if (done)
    return;
  done = true;
  start_allegro_headless();
  // Log lines would otherwise go to standard output once per message handled.
  if (!freopen("/dev/null", "w", stdout))
    return;
}

void fuzz_reset_state() {
  net_reset();
  chat_reset();
  reset_game_state();
  reset_settings();
  reset_player_profile();
  reset_session();
  log_reset();
}

namespace {

int64_t fuzz_now;
int wait_passes;
int passes_left;

int64_t fuzz_clock() { return fuzz_now; }

bool give_up_after_wait() {
  if (passes_left <= 0) {
    passes_left = wait_passes; // ready for the next exchange
    return true;
  }
  passes_left--;
  fuzz_now += FUZZ_PASS_MS;
  return false;
}

} // namespace

void fuzz_clock_start() {
  fuzz_now = 0;
  wait_passes = passes_left = 0;
  net_use_clock(fuzz_clock);
}

void fuzz_set_wait(int passes) { wait_passes = passes_left = passes; }

ExchangeHooks fuzz_hooks() { return ExchangeHooks{nullptr, give_up_after_wait}; }
