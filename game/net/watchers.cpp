// The server's watchers: one stream of text for all, each sent from where it stands.
#include "net/watchers.h"

#include "core/settings.h"
#include "net/net_io.h"
#include "net/watch_sockets.h"
#include "world/game_state.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int ACCEPTS_PER_SERVICE = 4; // a crowd at the door waits a few frames, the game does not
constexpr int WHO_BYTES = 16;          // a dotted IPv4 address
constexpr int SEND_STEP = 64 * 1024;   // one send's bytes at most

struct Watcher {
  int fd;
  int number;
  char who[WHO_BYTES];
  int64_t sent;         // bytes of the stream handed to its connection
  int64_t joined_at;    // what was released when it joined: the match so far, sent as fast as it takes it
  int64_t acknowledged; // what its peer had taken at the last progress
  int64_t progress_at;  // net_now_ms of the last progress, or of the last moment nothing waited
};

struct Pending {
  int64_t end;           // the stream's length once this is released
  int32_t release_frame; // when
};

struct Watchers {
  int listen_fd = -1;
  bool said_off = false;
  int next_number = 1;
  std::vector<Watcher> list;
  std::string stream;
  std::vector<Pending> pending;
  size_t pending_from = 0; // the first of `pending` not yet released
  int64_t released = 0;    // bytes of the stream the watchers may have
};

Watchers w;

void say(const char *format, ...) __attribute__((format(printf, 1, 2)));
void say(const char *format, ...) {
  char text[CHAT_TEXT_BYTES];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  net_report(NetEventKind::Watchers, -1, "", text);
}

void release_due() {
  while (w.pending_from < w.pending.size() && w.pending[w.pending_from].release_frame <= game.frame_counter)
    w.released = w.pending[w.pending_from++].end;
  if (w.pending_from == w.pending.size()) {
    w.pending.clear();
    w.pending_from = 0;
  }
}

// Sends what its connection takes now: false when the connection broke.
bool send_what_it_takes(Watcher &v) {
  while (v.sent < w.released) {
    int n = watch_send(v.fd, reinterpret_cast<const uint8_t *>(w.stream.data()) + v.sent,
                       static_cast<int>(std::min<int64_t>(w.released - v.sent, SEND_STEP)));
    if (n < 0)
      return false;
    if (n == 0)
      break;
    v.sent += n;
  }
  return true;
}

// Why the watcher must go, or null while it may stay.
const char *reason_to_drop(Watcher &v) {
  uint8_t byte[16];
  int r = watch_receive(v.fd, byte, sizeof byte);
  if (r < 0)
    return "";
  if (r > 0)
    return "it sent data";
  if (!send_what_it_takes(v))
    return "";
  int64_t now = net_now_ms();
  int64_t acknowledged = v.sent - watch_unacknowledged(v.fd);
  bool waiting = v.sent < w.released || acknowledged < v.sent;
  if (acknowledged > v.acknowledged || !waiting) {
    v.acknowledged = std::max(v.acknowledged, acknowledged);
    v.progress_at = now;
  } else if (now - v.progress_at >= WATCHER_STALL_MS) {
    return "it stopped reading";
  }
  // The match so far goes as fast as the connection takes it; from there on it may fall behind
  // only so far.
  if (w.released - std::max(v.sent, v.joined_at) > WATCHER_BEHIND_BYTES)
    return "it fell behind";
  return nullptr;
}

void close_watcher(size_t i) {
  watch_close(w.list[i].fd);
  w.list.erase(w.list.begin() + static_cast<std::ptrdiff_t>(i));
}

} // namespace

void watchers_open() {
  if (w.listen_fd >= 0 || settings.MaxWatchers <= 0)
    return;
  w.listen_fd = watch_listen(watch_port());
  if (w.listen_fd < 0 && !w.said_off) {
    w.said_off = true;
    say("Watching is off: TCP port %d is taken", watch_port());
  }
}

void watchers_begin_match() {
  w.stream.clear();
  w.stream.reserve(1 << 20);
  w.pending.clear();
  w.pending_from = 0;
  w.released = 0;
  for (Watcher &v : w.list) {
    v.sent = v.joined_at = v.acknowledged = 0;
    v.progress_at = net_now_ms();
  }
}

void watchers_append(const char *text, int length, int32_t release_frame) {
  if (!text || length <= 0)
    return;
  w.stream.append(text, static_cast<size_t>(length));
  w.pending.push_back(Pending{static_cast<int64_t>(w.stream.size()), release_frame});
  release_due();
}

void watchers_admit(int fd, const char *who) {
  if (fd < 0)
    return;
  int number = w.next_number++;
  if (static_cast<int>(w.list.size()) >= settings.MaxWatchers) {
    watch_send(fd, reinterpret_cast<const uint8_t *>(WATCH_FULL), static_cast<int>(strlen(WATCH_FULL)));
    watch_close(fd);
    say("Watcher %d from %s refused: full", number, who && who[0] ? who : "?");
    return;
  }
  watch_limit_send_buffer(fd, WATCHER_SOCKET_BYTES);
  Watcher v{fd, number, "", 0, w.released, 0, net_now_ms()};
  snprintf(v.who, sizeof v.who, "%s", who && who[0] ? who : "?");
  w.list.push_back(v);
  say("Watcher %d joined from %s", number, v.who);
}

void watchers_service() {
  for (int i = 0; i < ACCEPTS_PER_SERVICE && w.listen_fd >= 0; i++) {
    char who[WHO_BYTES];
    int fd = watch_accept(w.listen_fd, who, sizeof who);
    if (fd < 0)
      break;
    watchers_admit(fd, who);
  }
  release_due();
  for (size_t i = w.list.size(); i-- > 0;) {
    const char *why = reason_to_drop(w.list[i]);
    if (!why)
      continue;
    if (why[0])
      say("Watcher %d dropped: %s", w.list[i].number, why);
    else
      say("Watcher %d left", w.list[i].number);
    close_watcher(i);
  }
}

void watchers_end_match() {
  if (w.list.empty()) {
    watchers_begin_match();
    return;
  }
  w.stream.append(WATCH_END);
  w.released = static_cast<int64_t>(w.stream.size());
  w.pending.clear();
  w.pending_from = 0;
  for (Watcher &v : w.list) {
    send_what_it_takes(v);
    watch_close(v.fd);
  }
  w.list.clear();
  watchers_begin_match();
}

void watchers_close() {
  watchers_end_match();
  watch_close(w.listen_fd);
  w.listen_fd = -1;
}

bool watchers_take_more() { return w.listen_fd >= 0 && static_cast<int>(w.list.size()) < settings.MaxWatchers; }

int watchers_count() { return static_cast<int>(w.list.size()); }

void watchers_reset() {
  for (Watcher &v : w.list)
    watch_close(v.fd);
  watch_close(w.listen_fd);
  w = Watchers{};
}
