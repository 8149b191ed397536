// The live game's recordings and digest log.
#include "record/recorder.h"

#include "bots/bot.h"
#include "core/message_log.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/version.h"
#include "record/content_fingerprint.h"
#include "record/digest_log.h"
#include "record/recording.h"
#include "record/recording_index.h"
#include "world/game_state.h"
#include "world/state_digest.h"
#include "world/view_state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int SINK_PATH_BYTES = 512;

// One file being written; a failed write closes it for the rest of the match.
struct Sink {
  // Null when the sink was not asked for, could not be opened or has failed. The helpers below
  // test it themselves, so their callers need not.
  FILE *f;
  char path[SINK_PATH_BYTES];
};

struct Recorder {
  Sink own;     // GRUBO_RECORD
  Sink folder;  // recordings/...
  Sink digests; // GRUBO_DIGEST_LOG
  // The seats after the last frame: a seat emptied before the next frame was left during that
  // frame's exchange.
  KeptSeats seats;
  // An odd frame's lines, held until the even frame after it has run.
  char held_recording[EXCHANGE_LINES_BYTES];
  int held_recording_length;
  char held_digest[DIGEST_LINE_BYTES];
  int held_digest_length;
};

Recorder rec;

// Needs an open sink. Setting `f` to null is what makes later writes to this file do nothing, so
// the failure is logged once while the other sinks carry on.
void stop_sink(Sink &s, int error) {
  log_printf("Recording stopped: %s: %s", s.path, strerror(error));
  fclose(s.f);
  s.f = nullptr;
}

void open_sink(Sink &s, const char *path) {
  // This copy serves the messages of stop_sink and is cut short if it does not fit; the file is
  // opened by the full path.
  snprintf(s.path, sizeof s.path, "%s", path);
  s.f = fopen(path, "w");
  if (!s.f)
    log_printf("Cannot record: %s: %s", path, strerror(errno));
}

void open_from_environment(Sink &s, const char *variable) {
  const char *path = getenv(variable);
  if (path && path[0])
    open_sink(s, path);
}

void put(Sink &s, const char *bytes, size_t length) {
  if (s.f && length > 0 && fwrite(bytes, 1, length, s.f) != length)
    stop_sink(s, errno ? errno : EIO);
}

// Flushed frame by frame: a crash still leaves a file that replays up to it. A full disk shows
// here at the latest.
void flush(Sink &s) {
  if (s.f && (fflush(s.f) != 0 || ferror(s.f)))
    stop_sink(s, errno ? errno : EIO);
}

// Gives the same held lines to `count` sinks and clears the length only afterwards, since the two
// recordings share one buffer. A length of 0 writes nothing.
void write_held(Sink *sinks[], int count, char *held, int &length) {
  for (int i = 0; i < count; i++)
    put(*sinks[i], held, static_cast<size_t>(length));
  length = 0;
}

void close_sink(Sink &s) {
  if (s.f)
    fclose(s.f);
  s.f = nullptr;
}

} // namespace

void fill_match_header(Recording &header, const struct tm &now) {
  snprintf(header.level, sizeof header.level, "%s", level_name);
  for (int slot = 0; slot < MAX_PLAYERS; slot++) {
    const Worm &w = game.worms[slot];
    RecordedPlayer &p = header.players[slot];
    // A slot at or above slots_in_use counts as unseated whatever its join_state, because the
    // reader refuses a seated slot that is not below the player count, which is set from
    // slots_in_use too.
    p.seated = slot < slots_in_use() && w.join_state != JOIN_EMPTY;
    memcpy(p.name, w.name, sizeof p.name);
    p.name[NAME_CHARS] = 0;
    p.team = w.team;
    memcpy(p.weapons, w.weapons, sizeof p.weapons);
    p.bot_skill = static_cast<int8_t>(p.seated && bot_in_slot(slot) ? bot_skill(slot) : -1);
  }
  header.player_count = slots_in_use();
  header.local_slot = local_slot_index();
  header.has_game = true;
  header.game_type = settings.GameType;
  header.teamplay = settings.Teamplay;
  strftime(header.date, sizeof header.date, "%Y-%m-%d %H:%M:%S", &now);
  snprintf(header.version, sizeof header.version, "%s", GRUBO_VERSION);
  // A relay loads no content: it cannot say what the match was played with.
  header.has_content = !is_dedicated || dedicated_runs_world();
  header.content = header.has_content ? content_fingerprint() : ContentFingerprint{};
}

namespace {

void write_header(Sink &s, const Recording &header) {
  if (!s.f)
    return;
  // write_recording_header returns no result, so a failure is read from the stream's error flag
  // afterwards. Clearing errno first keeps an older error out of the message; if it is still 0,
  // EIO is reported.
  errno = 0;
  write_recording_header(s.f, header);
  if (ferror(s.f))
    stop_sink(s, errno ? errno : EIO);
  flush(s);
}

} // namespace

FILE *open_own_recording(const struct tm &when, const char *level, char path[RECORDING_PATH_BYTES]) {
  path[0] = 0;
  if (mkdir(RECORDINGS_FOLDER, 0777) != 0 && errno != EEXIST) {
    log_printf("Cannot record: %s: %s", RECORDINGS_FOLDER, strerror(errno));
    return nullptr;
  }
  // Pruning to one fewer than the limit comes before the new file is created, which then takes the
  // free place.
  prune_own_recordings(RECORDINGS_FOLDER, settings.KeepRecordings - 1);
  recording_path_for(path, when, level);
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  FILE *f = fd >= 0 ? fdopen(fd, "w") : nullptr;
  if (!f) {
    log_printf("Cannot record: %s: %s", path, strerror(errno));
    if (fd >= 0)
      close(fd);
    return nullptr;
  }
  char date[RECORDING_DATE_BYTES];
  strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &when);
  // The index gets the bare file name: the pointer skips the folder and the slash after it.
  remember_own_recording(RECORDINGS_FOLDER, date, path + strlen(RECORDINGS_FOLDER) + 1);
  return f;
}

void recording_path_for(char out[RECORDING_PATH_BYTES], const struct tm &when, const char *level) {
  char stamp[RECORDING_NAME_STAMP_CHARS + 1]; // as RECORDING_NAME_SHAPE
  strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &when);
  snprintf(out, RECORDING_PATH_BYTES, "%s/%s_%.*s%s", RECORDINGS_FOLDER, stamp, LEVEL_NAME_CHARS, level,
           RECORDING_FILE_SUFFIX);
}

void recorder_start_match() {
  // Closes what an earlier match left open and resets `rec`, so the sinks start null and no held
  // lines carry over.
  recorder_finish();
  if (is_dedicated && !dedicated_runs_world())
    return; // it simulates nothing
  time_t seconds = time(nullptr);
  struct tm now;
  localtime_r(&seconds, &now);
  open_from_environment(rec.own, "GRUBO_RECORD");
  open_from_environment(rec.digests, "GRUBO_DIGEST_LOG");
  if (!is_dedicated && settings.AutoRecord != 0)
    rec.folder.f = open_own_recording(now, level_name, rec.folder.path);
  // Taken before the first exchange, so that a player who leaves during it is seen as a seat that
  // was filled and is now empty.
  keep_seats(rec.seats);
  if (!rec.own.f && !rec.folder.f)
    return;
  static Recording header;
  fill_match_header(header, now);
  write_header(rec.own, header);
  write_header(rec.folder, header);
}

// An exchange covers two frames, so an even frame adds no line. The lines are only formatted here;
// recorder_after_frame writes them one frame later.
void recorder_before_frame(const uint8_t *inputs) {
  if ((!rec.own.f && !rec.folder.f) || game.frame_counter % 2 == 0)
    return;
  rec.held_recording_length = format_exchange_lines(rec.held_recording, rec.seats, inputs);
}

void keep_seats(KeptSeats &seats) {
  for (int i = 0; i < MAX_PLAYERS; i++)
    seats.join_state[i] = game.worms[i].join_state;
}

// Each line starts where the last one ended, overwriting its terminator. With two slots in use,
// slot 1 just emptied and inputs 01 and 00, the result is "quit 1", then "exchange 01 00". The
// quit lines must come first, because the reader assigns a quit to the exchange that follows it.
int format_exchange_lines(char *out, const KeptSeats &before, const uint8_t *inputs) {
  int n = 0;
  for (int i = 0; i < slots_in_use(); i++)
    if (before.join_state[i] != JOIN_EMPTY && game.worms[i].join_state == JOIN_EMPTY)
      n += format_quit_line(out + n, i);
  return n + format_exchange_line(out + n, inputs, slots_in_use());
}

// Frame 1 leaves its exchange and digest in the held buffers. Frame 2 then writes that exchange,
// the digest of frame 1 and its own digest, in that order, and flushes. The seats are refreshed
// after both, ready for the next comparison.
void recorder_after_frame() {
  keep_seats(rec.seats);
  char line[DIGEST_LINE_BYTES];
  int length = rec.digests.f ? format_digest_line(line, game.frame_counter, state_digest(game)) : 0;
  if (game.frame_counter % 2 != 0) {
    memcpy(rec.held_digest, line, static_cast<size_t>(length));
    rec.held_digest_length = length;
    return;
  }
  Sink *recordings[] = {&rec.own, &rec.folder};
  write_held(recordings, 2, rec.held_recording, rec.held_recording_length);
  Sink *digests[] = {&rec.digests};
  write_held(digests, 1, rec.held_digest, rec.held_digest_length);
  put(rec.digests, line, static_cast<size_t>(length));
  flush(rec.own);
  flush(rec.folder);
  flush(rec.digests);
}

void recorder_finish() {
  close_sink(rec.own);
  close_sink(rec.folder);
  close_sink(rec.digests);
  // Besides the sinks, this zeroes the held lengths, which is how an unfinished odd frame is
  // dropped.
  rec = Recorder{};
}
