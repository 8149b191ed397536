// Headless set-up and socket-pair plumbing for the network fuzz targets.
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
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

size_t FuzzReader::bytes(uint8_t *out, size_t n) {
  size_t left = at < size ? size - at : 0;
  if (n > left)
    n = left;
  memcpy(out, data + at, n);
  at += n;
  return n;
}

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

bool fuzz_socket_pair(int pair[2]) { return socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) == 0; }

void fuzz_drain(int fd) {
  if (fd < 0)
    return;
  uint8_t scratch[4096];
  while (recv(fd, scratch, sizeof scratch, MSG_DONTWAIT) > 0) {
  }
}

void fuzz_write(int fd, const uint8_t *data, size_t n) {
  if (fd < 0)
    return;
  size_t sent = 0;
  while (sent < n) {
    ssize_t r = send(fd, data + sent, n - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (r <= 0)
      return;
    sent += static_cast<size_t>(r);
  }
}

namespace {
bool always_give_up() { return true; }
} // namespace

ExchangeHooks fuzz_hooks() { return ExchangeHooks{nullptr, always_give_up}; }
