// Watching a server's match as it is played.
#include "app/watch_live.h"

#include "app/local_input.h"
#include "app/playback.h"
#include "app/screenshot.h"
#include "app/startup.h"
#include "content/sound_bank.h"
#include "core/clock.h"
#include "core/frame_timer.h"
#include "core/message_log.h"
#include "core/session.h"
#include "core/settings.h"
#include "net/server_address.h"
#include "net/sockets.h"
#include "net/watch_sockets.h"
#include "record/live_recording.h"
#include "record/recorder.h"
#include "render/log_strip.h"
#include "render/text.h"
#include "screen/buffers.h"
#include "screen/present.h"
#include "world/game_state.h"

#include <allegro.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// Checked before a read, not after it, so one tick may take up to one chunk more than this. What
// is left waits on the connection for the next tick, and the window is still drawn during a long
// backlog.
constexpr int READ_PER_TICK = 1 << 20;
// Of each 25 ms tick, the part catching up may take: the window stays alive meanwhile.
constexpr int64_t CATCH_UP_NS_PER_TICK = 20 * 1000 * 1000;

constexpr int HOST_BYTES = SERVER_ADDRESS_CHARS + 1;

// The state of one watch: receive() fills `live` from `fd`, and the playback reads
// `live.recording` while more arrives, so it has to outlive the playback. An `fd` of -1 means that
// nothing more will come, though what came can still be played.
struct Watch {
  int fd = -1;
  char host[HOST_BYTES] = "";
  LiveRecording live;
  std::string early;                   // what came before the header was complete, written once the files open
  FILE *files[2] = {nullptr, nullptr}; // the folder's recording, GRUBO_RECORD
  bool started = false, catching_up = false, said_end = false;
  int64_t catch_up_began_ns = 0;
};

Watch watch;

// Flushes after each write, so the files keep up with the stream even if the game dies. A file
// that fails is closed and its slot set to null through the reference, so leave_watch does not
// close it again; the other file goes on.
void write_files(const char *bytes, size_t n) {
  for (FILE *&f : watch.files)
    if (f && (fwrite(bytes, 1, n, f) != n || fflush(f) != 0)) {
      log_print("Recording stopped: the file cannot be written");
      fclose(f);
      f = nullptr;
    }
}

// The recording of what is watched: into "recordings/" like a player's (AutoRecord, the oldest
// beyond KeepRecordings deleted), named by the match's date when the header says it, and into
// GRUBO_RECORD. Both get the stream as it came: a recording.
void open_files() {
  time_t seconds = time(nullptr);
  struct tm when;
  localtime_r(&seconds, &when);
  // Zeroed because strptime sets only the fields it parses. The time of the watch stands in when
  // the header has no date or one that does not parse.
  struct tm recorded = {};
  const char *date = watch.live.recording.date;
  if (date[0] && strptime(date, "%Y-%m-%d %H:%M:%S", &recorded))
    when = recorded;
  if (settings.AutoRecord != 0) {
    char path[RECORDING_PATH_BYTES];
    watch.files[0] = open_own_recording(when, watch.live.recording.level, path);
  }
  const char *own = getenv("GRUBO_RECORD");
  if (own && own[0] && !(watch.files[1] = fopen(own, "w")))
    log_printf("Cannot record: %s: %s", own, strerror(errno));
  // The files open only once the header is known, so they first get the chunks that came until
  // then, including the one that completed it.
  write_files(watch.early.data(), watch.early.size());
  watch.early.clear();
}

void say_once(const char *line) {
  if (watch.said_end)
    return;
  watch.said_end = true;
  log_print(line);
}

// Ends the stream but not the watch: with `fd` at -1 receive() reads no more and run_watch marks
// the playback as over, while the part received stays.
void stop_receiving(const char *line) {
  watch_close(watch.fd);
  watch.fd = -1;
  say_once(line);
}

// Everything waiting on the connection, into the recording. Result 0, or 1 with a fatal message
// in `message`.
int receive(char *message, int size) {
  static uint8_t chunk[65536];
  int taken = 0;
  while (watch.fd >= 0 && taken < READ_PER_TICK) {
    int n = watch_receive(watch.fd, chunk, sizeof chunk);
    if (n == 0)
      break;
    if (n < 0) {
      stop_receiving(watch.live.ended ? "The serv0r ended the match." : "Connection to serv0r lost...");
      break;
    }
    taken += n;
    // Taken before the feed, which may complete the header. If the third chunk completes it,
    // `early` holds chunks 1 to 3 and open_files writes them; chunk 4 is the first to go straight
    // to the files, so none is written twice or lost.
    bool was_complete = watch.live.header_complete;
    char error[RECORDING_ERROR_BYTES];
    // A stream that cannot be read is not fatal here: the result stays 0, and the window remains
    // with what came before. The bad chunk reaches neither `early` nor the files.
    if (live_recording_feed(watch.live, reinterpret_cast<const char *>(chunk), static_cast<size_t>(n), error) != 0) {
      char line[RECORDING_ERROR_BYTES + 40];
      snprintf(line, sizeof line, "The serv0r sent no match: %s", error);
      stop_receiving(line);
      break;
    }
    if (watch.live.refused) {
      snprintf(message, static_cast<size_t>(size), "%s: the serv0r takes no more watchers\n", watch.host);
      return 1;
    }
    if (watch.live.header_complete && was_complete)
      write_files(reinterpret_cast<const char *>(chunk), static_cast<size_t>(n));
    else
      watch.early.append(reinterpret_cast<const char *>(chunk), static_cast<size_t>(n));
    if (watch.live.header_complete && !was_complete)
      open_files();
  }
  return 0;
}

void draw_line(const char *line) {
  clear_bitmap(back_buffer);
  rectfill(back_buffer, 0, FRAME_H - GLYPH_HEIGHT, FRAME_W - 1, FRAME_H - 1, 0);
  draw_text(back_buffer, line, 0, FRAME_H - GLYPH_HEIGHT);
}

// Works from any stage, also before a connection or a playback exists. `message` must not point
// into `watch`, which is reset before playback_leave uses it.
int leave_watch(int status, const char *message) {
  playback_end(); // before the recording it reads from goes
  watch_close(watch.fd);
  for (FILE *&f : watch.files)
    if (f)
      fclose(f);
  watch = Watch{};
  return playback_leave(status, message);
}

} // namespace

int run_watch(const char *address) {
  char message[HOST_BYTES + RECORDING_ERROR_BYTES + 48];
  watch = Watch{};
  // Without a port, the watchers' port of a server on the default game port.
  ServerAddress parsed;
  AddressProblem problem = parse_server_address(address, parsed, DEFAULT_GAME_PORT + 1);
  // A problem without a message of its own falls through to the connection error below, without a
  // connection being tried.
  if (problem != AddressProblem::None && address_problem_message(problem))
    return leave_watch(1, address_problem_message(problem));
  snprintf(watch.host, sizeof watch.host, "%s", parsed.host);
  int port = parsed.port;
  if (problem != AddressProblem::None ||
      (watch.fd = net_connect_within(watch.host, port, CONNECT_TIMEOUT_MS, nullptr, nullptr, nullptr)) < 0)
    return leave_watch(1, "Error connecting to serv0r\n");
  log_strip_keep_bottom_line(true); // for the progress line
  log_printf("Watching %s:%d", watch.host, port);
  load_sound_bank();
  clear_to_color(screen, 0);

  Playback p;
  p.live = true;
  while (!player_gives_up()) {
    // Received first, so that an end arriving in this tick already counts for the playback below.
    if (receive(message, sizeof message) != 0)
      return leave_watch(1, message);
    if (watch.live.ended || watch.fd < 0)
      p.over = true;
    const PlaybackKeys keys = read_playback_keys();
    const FrameKeys frame_keys = read_frame_keys();
    // The header is enough to begin: the frames after it are fed into the same recording while it
    // plays. If the connection goes before that, `started` stays false and "no match" stands until
    // the player leaves.
    if (!watch.started && watch.live.header_complete) {
      char error[RECORDING_ERROR_BYTES];
      if (playback_begin(watch.live.recording, error) != 0) {
        snprintf(message, sizeof message, "%s: %s\n", watch.host, error);
        return leave_watch(1, message);
      }
      watch.started = watch.catching_up = true;
      watch.catch_up_began_ns = monotonic_ns();
    }
    if (!watch.started) {
      draw_line(watch.fd >= 0 ? "waiting for the match to start" : "no match");
    } else if (watch.catching_up) {
      // Runs undrawn frames until 20 ms from now, leaving about 5 ms of the tick for the rest.
      // Once the stream is over, a single such slice ends the catching up, however many frames are
      // left; playback_tick goes on from there.
      int32_t behind = playback_catch_up(monotonic_ns() + CATCH_UP_NS_PER_TICK);
      if (behind <= LIVE_SLACK_FRAMES || p.over) {
        watch.catching_up = false;
        p.following = true;
        log_printf("Caught up in %d ms: %d frames",
                   static_cast<int>((monotonic_ns() - watch.catch_up_began_ns) / 1000000), game.frame_counter);
      }
    } else {
      char error[RECORDING_ERROR_BYTES];
      playback_tick(p, keys, frame_keys.scoreboard, error);
    }
    wait_for_tick();
    if (frame_keys.screenshot)
      save_screenshot(game.frame_counter);
    acquire_screen();
    present_frame();
    release_screen();
  }
  return leave_watch(0, nullptr);
}
